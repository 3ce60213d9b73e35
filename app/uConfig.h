#pragma once

#include "platform/db/uConexao.h"

#include <QString>

// Config.ini: section PARAMETROS with SERVIDOR, USUARIO, SENHA and BANCO.
//
// Spaces around keys and values are dropped; a value in double quotes is taken as it
// stands between them (spaces and a leading "ç" included). SENHA holds one of:
//   {ç}BASE64   the scrambled form this program writes;
//   ç...        written by earlier versions (scrambled) or typed plain: both are tried;
//   "..." or anything else: the password as typed.
struct TConfigIni {
    QString Servidor;
    QString Usuario;
    QString Senha;      // as stored (plain or scrambled), quotes removed
    QString Banco;      // SQLITE or POSTGRESQL (empty reads as SQLITE)
    bool SenhaEntreAspas = false;
    // PostgreSQL: appended to the database name (kv_principal<SUFIXO_BASE>); set when the
    // configuration is pointed at a restored copy.
    QString SufixoBase;

    static bool Existe(const QString& arquivo);
    // An SQLite instance is one folder name under the data root: no path, no partial restore.
    static bool InstanciaValida(const QString& instancia);
    // Reads a file in UTF-8 or in the Windows code page. False, with the reason in erro
    // ("Config.ini inválido: ..."), when the file cannot be used: unreadable, a folder,
    // empty, not a configuration, an unknown key or engine, a garbled SENHA.
    static bool Ler(const QString& arquivo, TConfigIni& config, QString* erro = nullptr);
    // The defaults of a first start; the file is readable by its owner only.
    static bool EscreverPadrao(const QString& arquivo, QString* erro = nullptr);
    bool Escrever(const QString& arquivo, QString* erro = nullptr) const;

    // The scrambled form written to SENHA.
    static QString CodificarSenha(const QString& senha);
    // The password to use first, and the one to try when the server refuses it (only
    // for an ambiguous value of an earlier version; empty otherwise).
    QString SenhaBanco() const;
    QString SenhaAlternativa() const;
    TConfigBanco ParaBanco(const QString& raizDados) const;
};

// The Config.ini a program started with these arguments reads: --config FILE, else the
// one in the executable's folder.
QString ArquivoConfigDaLinha(const QStringList& argumentos, const QString& pastaExecutavel);

// The data root: QUELVORA_DADOS when set, otherwise C:\Tarvenco\ or ~/Tarvenco/.
QString RaizDados();
