#include "window/tform1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The program takes no arguments; those given are ignored.
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);

    // Qt's own dialogs in French, like the rest of the program, where the
    // translation is installed.
    QTranslator qtFrench;
    if (qtFrench.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtFrench);

    TForm1 form;
    form.show();
    return QApplication::exec();
}
