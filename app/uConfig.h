#pragma once

#include "platform/db/uConexao.h"

#include <QString>

// Config.ini: section PARAMETROS with SERVIDOR, USUARIO, SENHA and BANCO.
struct TConfigIni {
    QString Servidor;
    QString Usuario;
    QString Senha;      // as stored (plain or scrambled)
    QString Banco;
    // PostgreSQL: appended to the database name (kv_principal<SUFIXO_BASE>); set when the
    // configuration is pointed at a restored copy.
    QString SufixoBase;

    static bool Existe(const QString& arquivo);
    // Missing keys read as empty texts; a file in UTF-8 or in the Windows code page.
    static TConfigIni Ler(const QString& arquivo);
    // The defaults of a first start; the file is readable by its owner only.
    static bool EscreverPadrao(const QString& arquivo, QString* erro = nullptr);
    bool Escrever(const QString& arquivo, QString* erro = nullptr) const;

    // SENHA unscrambled when it starts with the marker.
    QString SenhaBanco() const;
    TConfigBanco ParaBanco(const QString& raizDados) const;
};

// The Config.ini a program started with these arguments reads: --config FILE, else the
// one in the executable's folder.
QString ArquivoConfigDaLinha(const QStringList& argumentos, const QString& pastaExecutavel);

// The data root: QUELVORA_DADOS when set, otherwise C:\Tarvenco\ or ~/Tarvenco/.
QString RaizDados();
