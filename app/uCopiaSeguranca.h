#pragma once

#include "platform/db/uCopiaBanco.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Backup copies of the clinic's data, made while others keep working, and their
// restoration into a new place beside the current one.
//
// A copy is a folder "Quelvora-yyyyMMdd-HHmmss" holding the engine's files and the
// manifest "copia.ini" (engine, the database it is of, program version, date, SHA-256 of
// every file). It is written as "<nome>.parcial" and renamed only once the manifest is
// complete, so an interrupted copy never looks like a finished one. Several clinics may
// share one folder: each prunes only its own copies.
class TCopiaSeguranca {
public:
    static inline const QString Manifesto = QStringLiteral("copia.ini");
    static inline const QString Prefixo = QStringLiteral("Quelvora-");

    TCopiaSeguranca(TConexao& conexao, QString versaoPrograma)
        : FConexao(conexao), FVersao(std::move(versaoPrograma)) {}

    struct TResultado {
        QString Pasta;   // the finished copy
        QString Erro;    // empty on success
        bool Ok() const { return Erro.isEmpty(); }
    };
    // Makes a copy in `destino` (created when missing) and keeps only the newest `manter`.
    TResultado Copiar(const QString& destino, int manter = 30);

    struct TCopia {
        QString Pasta;
        QDateTime Data;
        QString Motor;
        QString Versao;
        QString Base;   // IdentidadeBase of the database copied; empty in copies of earlier versions
    };
    // Which database a copy is of: the engine and the instance (SQLite) or the database
    // name (PostgreSQL).
    static QString IdentidadeBase(const TConfigBanco& config);
    // Finished copies in a folder, newest first; only those of `base` when it is given.
    static QList<TCopia> Listar(const QString& destino, const QString& base = QString());
    // Removes all but the newest `manter` copies of `base` (never another database's, nor
    // a copy that does not say whose it is) and any abandoned partial ones.
    static void Podar(const QString& destino, int manter, const QString& base);

    // Why a copy cannot be restored here (missing file, wrong checksum, another engine, a
    // newer program), or empty.
    static QString Verificar(const QString& pasta, const TConfigBanco& atual, const QString& versaoPrograma);
    // Verifies, then restores into a new instance or database; the current data is not
    // touched. The new place is named "<nome>.parcial" (a database "<nome>_parcial") until
    // every file is in, so a restoration cut short is never taken for a finished one.
    static CopiaBanco::TDestino Restaurar(const QString& pasta, const TConfigBanco& atual,
                                          const QString& versaoPrograma, const QDateTime& agora,
                                          const std::function<void(const QString& passo)>& passo = {});
    // A folder or its manifest, as the user or a command line names it.
    static QString PastaDaCopia(const QString& caminho);

    // For tests: called between the steps of Copiar; may throw to simulate a failure.
    std::function<void(const QString& passo)> Passo;

private:
    TConexao& FConexao;
    QString FVersao;
};

// Points Config.ini at a restored copy (the instance folder or the database suffix).
bool ApontarConfig(const QString& arquivoConfig, const CopiaBanco::TDestino& destino, QString* erro = nullptr);

// Where copies go and when the daily one runs (KV_Clinica_Parametros).
struct TAgendaCopia {
    QString Pasta;        // empty: Backup/ under the data root
    int Hora = -1;        // -1: no daily copy
    QString Estacao;
    int Manter = 30;

    static TAgendaCopia Ler(TConexao& conexao);
    void Gravar(TConexao& conexao) const;
    QString PastaEfetiva(const QString& raizDados) const;
};

// The automatic daily copy: at the chosen hour, on the workstation chosen for it, once a day.
bool CopiaDiariaDevida(const QString& estacaoConfigurada, const QString& estaEstacao, int hora,
                       const QDateTime& agora, const QList<TCopiaSeguranca::TCopia>& feitas);
