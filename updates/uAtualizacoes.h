#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TConexao;

// Program versions published into KV_Atualizacoes: the executable's bytes, the version
// read from its stamp, where it came from, and its Ed25519 signature (Base64).
class TAtualizacoes {
public:
    explicit TAtualizacoes(TConexao& conexao) : FConexao(conexao) {}

    enum class TPublicado {
        Inserido,       // first publication: Versao holds the number without dots
        Atualizado,     // a newer file replaced the row: Versao holds the dotted text
        Existente,      // "Versão já existente na base!"
        MaisAntigo,     // an older file never replaces a newer one: nothing written
    };
    struct TResultado {
        std::optional<TPublicado> Publicado;
        QString Erro;   // why nothing was written, when Publicado is empty
    };

    // Publishes `bytes` read from `caminho` with the file version `versao` ("1.0.9.6" or
    // "0"), signed with `assinatura`. Refuses names over 30 and paths over 100 characters
    // (the columns' widths) and versions that are not numbers, writing nothing.
    TResultado Publicar(const QString& caminho, const QByteArray& bytes, const QString& versao,
                        const QByteArray& assinatura);

    struct TLinha {
        QString Nome;
        QString Versao;
        QString Caminho;
        QDateTime DataHora;
        qint64 Tamanho = 0;
        bool Assinado = false;
    };
    // The grid: every published file, without reading the bytes.
    QList<TLinha> Listar();

    // Only Versao: what the start-up check needs. Empty when nothing is published.
    QString VersaoPublicada(const QString& nome);

    struct TArquivo {
        QByteArray Bytes;
        QByteArray Assinatura;
        QString Versao;
    };
    // The bytes and signature of one published file; nullopt when there is no row.
    std::optional<TArquivo> Ler(const QString& nome);

    // For tests: called before each write step, may throw to simulate a failure.
    std::function<void(const QString& passo)> Passo;

private:
    TConexao& FConexao;
};
