// Stands in front of Qt's own header of this name when the core libraries are compiled: core code
// (everything outside the ui/ folders and the main files) builds without QtGui and QtWidgets.
#error "Core code includes a QtGui or QtWidgets header: only the ui/ folders and the main files may use them."
