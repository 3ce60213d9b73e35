#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TConexao;

// Program versions published into KV_Atualizacoes: the executable's bytes, the version
// read from its stamp, where it came from, and its seal (the signed manifest that binds
// the version to the bytes, see uAssinatura.h).
class TAtualizacoes {
public:
    explicit TAtualizacoes(TConexao& conexao) : FConexao(conexao) {}

    enum class TPublicado {
        Inserido,       // first publication
        Atualizado,     // a newer file replaced the row
        Existente,      // "Versão já existente na base!"
        MaisAntigo,     // an older file never replaces a newer one: nothing written
        Retorno,        // an older file signed as a return replaced the row
    };
    struct TResultado {
        std::optional<TPublicado> Publicado;
        QString Erro;   // why nothing was written, when Publicado is empty
    };

    // Publishes `bytes` read from `caminho` with the file version `versao` ("1.0.9.6" or
    // "0") and its seal. Versao is stored as the dotted text (rows written by earlier
    // versions may hold it without dots; both are read). Refuses names over 30 and paths
    // over 100 characters (the columns' widths), versions that are not versions and a
    // seal made for another version or file, writing nothing. Only a seal marked as a
    // return lets an older file replace a newer one.
    TResultado Publicar(const QString& caminho, const QByteArray& bytes, const QString& versao,
                        const QByteArray& selo);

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

    // Only the seal: what the published file claims to be, without its bytes.
    QByteArray SeloPublicado(const QString& nome);

    struct TArquivo {
        QByteArray Bytes;
        QByteArray Assinatura;   // the seal
        QString Versao;
    };
    // The bytes and signature of one published file; nullopt when there is no row.
    std::optional<TArquivo> Ler(const QString& nome);

    // For tests: called before each write step, may throw to simulate a failure.
    std::function<void(const QString& passo)> Passo;

private:
    TConexao& FConexao;
};
