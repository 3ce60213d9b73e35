#pragma once

#include "uConexao.h"

#include <QString>
#include <QStringList>
#include <functional>

// The engine's own way to copy both bases consistently while others keep writing,
// and to bring such a copy back into a new place. SQLite: VACUUM INTO of each file.
// PostgreSQL: pg_dump in its custom format (the image schema travels inside it) and
// pg_restore into a new database.
namespace CopiaBanco {

// The files a copy of this engine is made of: what Copiar writes and Restaurar reads.
QStringList Arquivos(TMotor motor);

// Writes the copy's files into `pasta` (which exists) and returns their names.
// Throws TErroBanco with the reason.
QStringList Copiar(TConexao& conexao, const QString& pasta);

// Where a restored copy went: the configuration that reaches it.
struct TDestino {
    TConfigBanco Config;
    QString Descricao;   // the new instance folder or database, for messages
};
// Restores the files of `pasta` (written by Copiar for the same engine) into a new
// instance folder (SQLite) or database (PostgreSQL) named after `nome`; never touches
// the current one. It is filled under a partial name ("<nome>.parcial", database
// "..._parcial") and renamed once complete. Throws TErroBanco. `passo` (tests) is called
// between steps and may throw to stand for the process being killed there.
TDestino Restaurar(const TConfigBanco& atual, const QString& pasta, const QString& nome,
                   const std::function<void(const QString& passo)>& passo = {});

// The pg_dump / pg_restore program of this machine (PATH, then the server's folders).
QString ProgramaPostgreSQL(const QString& nome);

} // namespace CopiaBanco
