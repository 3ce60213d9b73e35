#pragma once

#include "app/uParametrosSql.h"
#include "platform/db/uConexao.h"

#include <QList>
#include <QString>

// Sign-in rules: finding the user by code, checking the password and the unit,
// filling the session record, the nickname and the password change.
class TSessao {
public:
    TSessao(TConexao& conexao, TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    struct TUnidade {
        int Ordem = 0;
        QString Nome;
    };
    QList<TUnidade> Unidades();

    enum class TBusca { Vazio, NaoEncontrado, Inativo, Encontrado };
    // Reads the user of a code into the session; `rotulo` gets the name label's text.
    TBusca BuscarUsuario(const QString& codigo, QString* rotulo = nullptr);

    enum class TConfirmacao { Ignorado, FalhaLogin, UnidadeInativa, Ok };
    // Checks the typed password and the user's unit; on success the chosen unit
    // (-1: none) becomes the session's unit and a legacy stored password is
    // replaced by its hash.
    TConfirmacao Confirmar(const QString& senha, int ordemUnidade);
    // The user signed in with the built-in administrator password and must change it.
    bool SenhaPadrao(const QString& senha) const;

    // Changes the found user's password; returns the message to show.
    // `atual` must be the current password.
    static QString ValidarNovaSenha(const QString& nova, const QString& repetir);
    QString AlterarSenha(const QString& atual, const QString& nova, const QString& repetir);
    bool ConfereSenha(const QString& senha) const;

    void GravarApelido(const QString& apelido);

    struct TUsuarioLista {
        QString Codigo;
        QString Nome;
        QString Perfil;
    };
    // Active users offered for sign-in, by name.
    QList<TUsuarioLista> ListarUsuarios();

private:
    void LimparUsuario(bool encontrado);
    TConexao& FConexao;
    TParametrosSQL& FSessao;
};
