#include "window/tform1.h"
#include "window/translations.h"

#include <QApplication>

// The program takes no arguments; those given are ignored.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // Ties the window to its installed desktop entry (taskbar icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.jourmois.Jourmois"));
    installFrenchTranslations();

    TForm1 form;
    form.show();
    return QApplication::exec();
}
