#pragma once

#include "reports/uArmazemRelatorios.h"
#include "tests/support/uFixtureBanco.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

// Every table plus the report store, and a way to read a PDF back as text.
struct TFixtureRelatorios : TFixtureBanco {
    QTemporaryDir Pasta;

    bool Preparar()
    {
        Banco = std::make_unique<TBancoTeste>();
        if (!CriarTabelas())
            return false;
        TArmazemRelatorios(C()).Preparar(QDateTime::currentDateTime());
        return true;
    }

    QString Arquivo(const QString& nome) const { return Pasta.filePath(nome); }

    // Text of a PDF as poppler reads it, pages separated by form feeds.
    static QString TextoPdf(const QString& arquivo)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
        p.waitForFinished(60000);
        // Ligatures (ﬁ) read back as their letters.
        QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const auto& [ligadura, letras] : {std::pair{u"\uFB01", "fi"}, std::pair{u"\uFB02", "fl"}, std::pair{u"\uFB00", "ff"},
                                               std::pair{u"\uFB03", "ffi"}, std::pair{u"\uFB04", "ffl"}})
            texto.replace(QString::fromUtf16(ligadura), QLatin1String(letras));
        return texto;
    }
    static int PaginasPdf(const QString& arquivo) { return int(TextoPdf(arquivo).count(QChar(u'\f'))); }
};
