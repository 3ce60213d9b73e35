#pragma once

#include <QByteArray>
#include <QString>

// Files exchanged through the chat. Names and extensions arrive from other
// workstations, so nothing of them may choose where a file lands: only a plain
// name is written, inside the chosen folder, and an existing file is never replaced.
namespace TChatArquivo {

// What is stored for a file being sent: the name upper-cased and cut before its
// first ".", and the extension (after the last ".") without the dot.
struct TNomeEnvio {
    QString Nome;
    QString Extensao;
};
TNomeEnvio NomeParaEnvio(const QString& caminho);

// A plain file name made of a stored name and extension: no folders, no "..", no
// control or reserved characters, no device names (CON, NUL, COM1, ...); never empty.
QString NomeSeguro(const QString& nome, const QString& extensao);

// `nomeArquivo` inside `pasta`, or "NOME (2).ext", "NOME (3).ext", ... when taken.
QString CaminhoLivre(const QString& pasta, const QString& nomeArquivo);

// Writes the bytes as a new file in `pasta` under the safe name; never replaces a
// file. Returns the path written, or an empty text with the reason in `erro`.
QString Gravar(const QString& pasta, const QString& nome, const QString& extensao, const QByteArray& dados,
               QString* erro = nullptr);

} // namespace TChatArquivo
