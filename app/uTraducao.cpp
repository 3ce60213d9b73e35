/*
 * Makes pt_BR the default locale and installs Qt's own qtbase translation from the first of three
 * folders that has it.
 */
#include "uTraducao.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList CarregarTraducoesQt(QCoreApplication& app)
{
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    const QStringList pastas{QLibraryInfo::path(QLibraryInfo::TranslationsPath), QCoreApplication::applicationDirPath(),
                             QStringLiteral("/usr/share/qt6/translations")};
    QStringList carregados;
    for (const QString& pastaBase : pastas) {
        auto* tradutor = new QTranslator(&app);
        // The file name comes from the locale, prefix and separator. The loop stops at the first
        // success, and a translator that loaded nothing is deleted rather than left parented to
        // app.
        if (tradutor->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), pastaBase)) {
            QCoreApplication::installTranslator(tradutor);
            carregados << tradutor->filePath();
            break;
        }
        delete tradutor;
    }
    return carregados;
}
