// The least a Qt Widgets program does to show a window: the yardstick of the application's start.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setCentralWidget(new QLabel(QStringLiteral("Bare")));
    window.resize(960, 600);
    window.show();
    return application.exec();
}
