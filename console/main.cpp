// VexaZKV entry point.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt sets the C library locale from the environment; numbers in logs and reports must not follow it.
    std::setlocale(LC_NUMERIC, "C");

    QMainWindow window;
    window.setWindowTitle("VexaZKV");
    auto* label = new QLabel("VexaZKV: the instrument console is being built.", &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(800, 600);
    window.show();
    return app.exec();
}
