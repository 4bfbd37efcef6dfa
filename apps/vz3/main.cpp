#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VZ3"));
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmVZ3_Main"));
    window.setWindowTitle(QStringLiteral("VZ3 EV2.0.0"));
    window.resize(1024, 720);
    window.show();
    return app.exec();
}
