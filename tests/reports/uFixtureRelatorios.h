#pragma once

#include "platform/db/uConsulta.h"
#include "reports/uArmazemRelatorios.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

// Every table plus the report store, and a way to read a PDF back as text.
struct TFixtureRelatorios {
    std::unique_ptr<TBancoTeste> Banco;
    QTemporaryDir Pasta;

    TConexao& C() { return Banco->Conexao(); }

    bool Preparar()
    {
        Banco = std::make_unique<TBancoTeste>();
        if (!Banco->Pronto())
            return false;
        TGerenciadorTabela(C()).CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        TArmazemRelatorios(C()).Preparar(QDateTime::currentDateTime());
        return true;
    }

    void Executar(const QString& sql, const QVariantMap& p = {}) { TConsulta(C(), sql).Params(p).Executar(); }
    int Inserir(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(C(), sql + QStringLiteral(" RETURNING Ordem"));
        q.Params(p).Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    QVariant Valor(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(C(), sql);
        q.Params(p);
        return q.Abrir() ? q.Valor(0) : QVariant();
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
