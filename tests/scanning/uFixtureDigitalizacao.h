/*
 * Sets up a test database with the image and main table sets, fills a session with a fixed user,
 * and offers helpers that insert rows and read single values back. Preparar must run first,
 * because every helper goes through the connection of the Banco it creates. Limpar empties the
 * four tables the tests write to, so each test can start from no rows. Inserir gets the new key
 * through a RETURNING clause, while Valor, Contar and Formato all read through one single-value
 * query.
 */
#pragma once

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "platform/db/uConsulta.h"
#include "schema/uGerenciadorTabela.h"
#include "tests/support/uBancoTeste.h"

#include <QImage>
#include <QPainter>

// Both catalogues on a test database, with helpers to insert patients, users and
// document types.
class TFixtureDigitalizacao {
public:
    // Null until Preparar runs, so calling C() before that dereferences nothing.
    std::unique_ptr<TBancoTeste> Banco;
    TParametrosSQL Sessao;
    TConexao& C() { return Banco->Conexao(); }

    // Returns false and creates no tables when the test database is not ready. Otherwise it
    // creates the image tables, then the main ones, and sets the session user to order 5, code 1.
    bool Preparar()
    {
        Banco = std::make_unique<TBancoTeste>();
        if (!Banco->Pronto())
            return false;
        TGerenciadorTabela g(C());
        g.CriarTabelasImagens(QStringLiteral("KV_Imagens"), QDateTime::currentDateTime());
        g.CriarTabelas(QStringLiteral("KV_Principal"), QDateTime::currentDateTime());
        Sessao.FOrdem_Usuario = QStringLiteral("5");
        Sessao.FCodigo_Usuario = QStringLiteral("1");
        return true;
    }
    void Limpar()
    {
        // Deletes rows rather than dropping tables, so the schema from Preparar stays for the next
        // test.
        for (const char* t : {"KV_Imagens.KV_Clinica_Digitalizacao", "KV_Imagens.KV_Clinica_Tipo_Digitalizacao",
                              "KV_Clinica_Paciente", "KV_Clinica_Usuario"})
            C().Executar(QStringLiteral("Delete From ") + QLatin1String(t));
    }
    // The statement must be a single INSERT with no RETURNING clause of its own, since one is
    // appended and the new row's Ordem is read from it.
    int Inserir(const QString& sql, const QVariantMap& p)
    {
        TConsulta q(C(), sql + QStringLiteral(" RETURNING Ordem"));
        q.Params(p).Abrir();
        return q.Inteiro(QStringLiteral("Ordem"));
    }
    int Paciente(int codigo, const QString& nome)
    {
        return Inserir(QStringLiteral("Insert Into KV_Clinica_Paciente (Codigo, Nome) Values (:c, :n)"),
                       {{"c", codigo}, {"n", nome}});
    }
    int Usuario(int codigo, const QString& nome, int especialidade, bool inativo = false)
    {
        return Inserir(QStringLiteral("Insert Into KV_Clinica_Usuario (Codigo, Nome, Senha, Ordem_Especialidade, Inativo) "
                                      "Values (:c, :n, 'x', :e, :i)"),
                       {{"c", codigo}, {"n", nome}, {"e", especialidade}, {"i", inativo ? 1 : 0}});
    }
    int Tipo(int codigo, const QString& nome, bool inativo = false)
    {
        return Inserir(QStringLiteral("Insert Into KV_Imagens.KV_Clinica_Tipo_Digitalizacao (Codigo, Nome, Inativo) "
                                      "Values (:c, :n, :i)"),
                       {{"c", codigo}, {"n", nome}, {"i", inativo ? 1 : 0}});
    }
    // Returns the first column of the first row, or a null QVariant when the query fails to open;
    // toInt on that null gives 0.
    QVariant Valor(const QString& sql, const QVariantMap& p = {})
    {
        TConsulta q(C(), sql);
        q.Params(p);
        return q.Abrir() ? q.Valor(0) : QVariant();
    }
    // The condition is pasted into the SQL text, not bound. The default 1=1 counts every document.
    int Contar(const QString& condicao = QStringLiteral("1=1"))
    {
        return Valor(QStringLiteral("Select Count(*) From KV_Imagens.KV_Clinica_Digitalizacao Where ") + condicao).toInt();
    }
    // The stored picture's kind, as opening tells it.
    QString Formato(int ordem)
    {
        return TGerais::Retorna_Extensao_Base64(
            Valor(QStringLiteral("Select Imagem From KV_Imagens.KV_Clinica_Digitalizacao Where Ordem = :o"), {{"o", ordem}})
                .toString());
    }

    // A picture whose corners differ, so a turn shows where each went.
    static QImage Amostra(int largura = 40, int altura = 20)
    {
        QImage i(largura, altura, QImage::Format_RGB32);
        i.fill(Qt::white);
        // With the default 40x20 size, red sits at (0,0) and blue at (39,0); every other pixel is
        // white.
        i.setPixel(0, 0, qRgb(255, 0, 0));
        i.setPixel(largura - 1, 0, qRgb(0, 0, 255));
        return i;
    }
};
