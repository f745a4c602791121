// kavrino: the card-number converter window.

#include <QIcon>
#include <QString>

#include "BuildSettings.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[]) {
    kavrino::TApplication Application(argc, argv);
    Application.SetTitle(QString::fromUtf8(kavrino::build_settings::ApplicationTitle));
    Application.setWindowIcon(QIcon(QStringLiteral(":/kavrino/kavrino-32.png")));
    Application.CreateForm<kavrino::TForm1>();
    return Application.Run();
}
