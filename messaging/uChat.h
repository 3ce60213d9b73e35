#pragma once

#include "app/uParametrosSql.h"
#include "platform/db/uConexao.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// A signed-in user under a profile node of the chat tree.
struct TUsuarioChat {
    int Ordem = -1;
    QString Apelido;
};

// A root node of the tree: "TODOS" (value 0) or a profile with its signed-in users.
struct TNoChat {
    QString Nome;             // profile name, or "TODOS"
    int Valor = 0;            // 0 for TODOS, the profile's Ordem otherwise
    bool Todos = false;
    int Contagem = 0;         // signed-in users of the profile, the viewer included
    QList<TUsuarioChat> Usuarios;   // signed-in users other than the viewer, by nickname
    QString Texto() const { return Todos ? Nome : QStringLiteral("%1 (%2)").arg(Nome).arg(Contagem); }
};

// How a message is addressed (the only three forms).
struct TEnderecoChat {
    int PerfilDestino = -1;   // 0 everybody, -1 one user, otherwise a profile
    int UsuarioDestino = -1;
    // `perfil`: the destination is a root node (TODOS is 0); otherwise a user.
    static TEnderecoChat De(bool perfil, int destino)
    {
        return perfil ? TEnderecoChat{destino, -1} : TEnderecoChat{-1, destino};
    }
};

// One message of the conversation as the window shows it.
struct TMensagemChat {
    int Ordem = -1;
    QDateTime DataHora;
    QString Hora;             // "hh:mm:ss"
    int Origem = -1;
    QString De;               // sender's nickname
    QString Para;             // "Todos", "Perfil: ...", "Usuário: ..."
    int UsuarioDestino = -1;
    int PerfilDestino = -1;
    QByteArray Msg;           // RTF
    bool ExisteArquivo = false;
    bool Propria = false;
    bool ParaTodos() const { return PerfilDestino == 0; }
};

struct TArquivoChat {
    QString Nome;
    QString Extensao;
    QByteArray Dados;
};

// The chat's rules on the shared connection: the tree of signed-in users, sending
// text, emoticons and files, the day's conversation and attached files.
class TChat {
public:
    static constexpr int MaxCaracteres = 2000;

    enum class TResultado { Enviado, SemDestino, Vazia, Longa, ArquivoGrande, ArquivoIlegivel, ExtensaoInvalida };
    struct TEnvio {
        TResultado Resultado = TResultado::Enviado;
        int Ordem = -1;       // the message, when sent
    };

    TChat(TConexao& conexao, const TParametrosSQL& sessao) : FConexao(conexao), FSessao(sessao) {}

    // The tree: TODOS first when the user has no limiting rows in KV_Chat_Perfils,
    // then every profile (only the listed ones when there are such rows).
    QList<TNoChat> Arvore();
    // Who a node notifies: a user node that user; TODOS every user of the tree; a
    // profile its users.
    static QList<int> Notificar(const QList<TNoChat>& arvore, bool perfil, int destino);

    // Sends rich text (RTF). `destino` -1: nothing chosen. Refuses an empty text and
    // one longer than MaxCaracteres. The message and its notifications are one unit;
    // only users signed in at that moment are notified.
    TEnvio EnviarTexto(bool perfil, int destino, const QByteArray& rtf, const QList<int>& notificar);
    // The RTF of a plain text (an emoticon code).
    static QByteArray RtfDe(const QString& texto);
    // Sends a file from disk: refused over the size limit (general parameter
    // Tamanho_Max_Arquivo_Chat, MB) and when the extension does not fit the column.
    TEnvio EnviarArquivo(bool perfil, int destino, const QString& caminho, const QList<int>& notificar);
    // The size limit in bytes.
    qint64 LimiteArquivo();

    // The messages of a day visible to the user (to all, to the user's profile, to
    // the user, or sent by the user), after message `depoisDe` (-1: all).
    QList<TMensagemChat> Carregar(const QDate& dia, int depoisDe = -1);
    // The file attached to a message.
    std::optional<TArquivoChat> LerArquivo(int ordemMensagem);

private:
    int Inserir(const TEnderecoChat& e, const QByteArray& rtf, const TArquivoChat* arquivo, const QList<int>& notificar);

    TConexao& FConexao;
    const TParametrosSQL& FSessao;
};
