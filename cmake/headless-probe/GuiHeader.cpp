// Compiled as core code by a test that expects the compile to be refused: a QtGui header.
#include <QtGui/QColor>
