/*
 * Holds the chat's database work on the shared connection and session. Arvore reads profiles and
 * the online-user table into the destination tree, and Notificar turns a chosen node of that tree
 * into the user numbers to notify. EnviarTexto and EnviarArquivo check the destination and the
 * content, then call Inserir. Inserir writes the message row and its notification rows in one
 * transaction and returns the new message number. Carregar reads a day's visible messages,
 * optionally only those after a given number, and LerArquivo decodes the Base64 attachment that
 * Inserir stored.
 */
#include "uChat.h"

#include "uChatArquivo.h"
#include "app/uGerais.h"
#include "app/uParametrosGerais.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"
#include "platform/rtf/uRtf.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextDocument>

namespace {
// Turns a UTF-8 literal into a QString, so accented literals such as "Usuário" keep their
// characters.
const QString L(const char* s) { return QString::fromUtf8(s); }
} // namespace

QList<TNoChat> TChat::Arvore()
{
    // The viewer's number is both the key of the profile limit and the user left out of the tree's
    // user lists.
    const int usuario = FSessao.OrdemUsuario();
    QVariantMap u{{L("u"), usuario}};
    const bool limitado = TGerais(FConexao).Retorna_Valor(L("KV_Chat_Perfils"), L("Ordem"), L("Max"),
                                                          L("Ordem_Usuario = :u"), u) != u"-1";
    QList<TNoChat> arvore;
    if (!limitado) {
        TNoChat todos;
        todos.Nome = L("TODOS");
        todos.Todos = true;
        arvore << todos;
    }
    const QString filtro = limitado ? L(" WHERE Ordem IN (SELECT Ordem_Perfil FROM KV_Chat_Perfils WHERE Ordem_Usuario = :u)")
                                    : QString();
    QHash<int, qsizetype> posicao;
    {
        // The :u parameter is used only by the subselect, so it is bound only when the filter text
        // was appended.
        TConsulta q(FConexao, L("SELECT Ordem, Nome FROM KV_Clinica_Perfil_Usuario") + filtro + L(" ORDER BY Ordem"));
        if (limitado)
            q.Params(u);
        q.Executar();
        while (q.Proximo()) {
            TNoChat no;
            no.Nome = q.Texto(L("Nome"));
            no.Valor = q.Inteiro(L("Ordem"));
            posicao.insert(no.Valor, arvore.size());
            arvore << no;
        }
    }
    // Counts and users of every profile in two statements, not two per profile:
    // 200 workstations ask every 12 s.
    {
        // Counts online rows per profile, the viewer included; groups for profiles not in the
        // tree, such as ones excluded by the limit, find no index and are dropped.
        TConsulta q(FConexao, L("SELECT U.Ordem_Perfil_Usuario Perfil, COUNT(*) Total FROM KV_Usuarios_Online Online"
                                " INNER JOIN KV_Clinica_Usuario U ON Online.Ordem_Usuario = U.Ordem"
                                " GROUP BY U.Ordem_Perfil_Usuario"));
        q.Executar();
        while (q.Proximo())
            if (auto it = posicao.constFind(q.Inteiro(L("Perfil"))); it != posicao.cend())
                arvore[*it].Contagem = q.Inteiro(L("Total"));
    }
    {
        // Excludes the viewer and orders by nickname, then number, so appending keeps each
        // profile's users sorted.
        TConsulta q(FConexao, L("SELECT Online.Ordem_Usuario, U.Apelido Nome, U.Ordem_Perfil_Usuario Perfil"
                                " FROM KV_Usuarios_Online Online"
                                " INNER JOIN KV_Clinica_Usuario U ON Online.Ordem_Usuario = U.Ordem"
                                " WHERE Online.Ordem_Usuario <> :u ORDER BY U.Apelido, Online.Ordem_Usuario"));
        q.Params(u).Executar();
        // A user with several online rows appears in the join more than once; vistos keeps only
        // the first, so each user is listed once.
        QSet<int> vistos;
        while (q.Proximo()) {
            const int ordem = q.Inteiro(L("Ordem_Usuario"));
            auto it = posicao.constFind(q.Inteiro(L("Perfil")));
            if (it == posicao.cend() || vistos.contains(ordem))
                continue;
            vistos.insert(ordem);
            arvore[*it].Usuarios << TUsuarioChat{ordem, q.Texto(L("Nome"))};
        }
    }
    return arvore;
}

QList<int> TChat::Notificar(const QList<TNoChat>& arvore, bool perfil, int destino)
{
    QList<int> lista;
    if (!perfil) {
        if (destino > 0)
            lista << destino;
        return lista;
    }
    for (const TNoChat& no : arvore) {
        if (no.Todos)
            continue;
        if (destino == 0 || no.Valor == destino)
            for (const TUsuarioChat& u : no.Usuarios)
                if (!lista.contains(u.Ordem))
                    lista << u.Ordem;
    }
    return lista;
}

QByteArray TChat::RtfDe(const QString& texto)
{
    // The plain text becomes a document, so the same RTF writer as the input box produces the
    // message body.
    QTextDocument doc;
    doc.setPlainText(texto);
    return TRtf::Escrever(&doc);
}

int TChat::Inserir(const TEnderecoChat& e, const QByteArray& rtf, const TArquivoChat* arquivo,
                   const QList<int>& notificar)
{
    // Every statement below runs in this transaction; Confirmar is reached only after the message
    // and all notification rows were inserted without an exception.
    TTransacao transacao(FConexao);
    // The attachment form also sets Existe_Arquivo to 1 and stores the name, extension and data;
    // both forms return the new Ordem.
    TConsulta q(FConexao, arquivo
        ? L("INSERT INTO KV_Chat (Ordem_Unidade_Atendimento, Ordem_Usuario_Origem, Ordem_Usuario_Destino,"
            " Ordem_Perfil_Destino, Msg, Existe_Arquivo, Arquivo, Nome_Arquivo, Extensao_Arquivo)"
            " VALUES (:unidade, :origem, :udest, :pdest, :m, 1, :a, :nome, :ext) RETURNING Ordem")
        : L("INSERT INTO KV_Chat (Ordem_Unidade_Atendimento, Ordem_Usuario_Origem, Ordem_Usuario_Destino,"
            " Ordem_Perfil_Destino, Msg) VALUES (:unidade, :origem, :udest, :pdest, :m) RETURNING Ordem"));
    q.Param(L("unidade"), FSessao.FOrdem_Unidade_Usuario.toInt())
        .Param(L("origem"), FSessao.OrdemUsuario())
        .Param(L("udest"), e.UsuarioDestino)
        .Param(L("pdest"), e.PerfilDestino)
        .Param(L("m"), rtf);
    if (arquivo)
        // The column is text on both engines: the bytes travel as Base64.
        q.Param(L("a"), QString::fromLatin1(arquivo->Dados.toBase64()))
            .Param(L("nome"), arquivo->Nome)
            .Param(L("ext"), arquivo->Extensao);
    // Abrir executes the insert and positions on the single returned row, from which the new
    // message number is read.
    q.Abrir();
    // The number becomes Ordem_Chat of each notification row; LIMIT 1 keeps a user with several
    // online rows to one notification.
    const int mensagem = q.Inteiro(L("Ordem"));
    // Someone who signed off since the tree was drawn is not notified.
    for (int usuario : notificar)
        TConsulta(FConexao, L("INSERT INTO KV_Chat_Notificar (Ordem_Chat, Ordem_Usuario)"
                              " SELECT :chat, Ordem_Usuario FROM KV_Usuarios_Online WHERE Ordem_Usuario = :u LIMIT 1"))
            .Param(L("chat"), mensagem)
            .Param(L("u"), usuario)
            .Executar();
    // Commits; the caller receives the message number in TEnvio.Ordem.
    transacao.Confirmar();
    return mensagem;
}

TChat::TEnvio TChat::EnviarTexto(bool perfil, int destino, const QByteArray& rtf, const QList<int>& notificar)
{
    // The checks run in this order, so a missing destination is reported even for an empty text.
    if (destino < 0)
        return {TResultado::SemDestino};
    // Emptiness and length are judged on the RTF's plain text, so formatting codes never count
    // toward MaxCaracteres; exactly 2000 characters is accepted, and 2001 gives Longa.
    const QString texto = TRtf::TextoPlano(rtf);
    if (texto.trimmed().isEmpty())
        return {TResultado::Vazia};
    if (texto.size() > MaxCaracteres)
        return {TResultado::Longa};
    return {TResultado::Enviado, Inserir(TEnderecoChat::De(perfil, destino), rtf, nullptr, notificar)};
}

qint64 TChat::LimiteArquivo()
{
    // The parameter is in megabytes. Converting to qint64 before multiplying keeps large values
    // from overflowing int; for example, 5 gives 5,242,880 bytes.
    return qint64(TParametrosGerais(FConexao).TamanhoArquivoChat()) * 1024 * 1024;
}

TChat::TEnvio TChat::EnviarArquivo(bool perfil, int destino, const QString& caminho, const QList<int>& notificar)
{
    if (destino < 0)
        return {TResultado::SemDestino};
    const TChatArquivo::TNomeEnvio nome = TChatArquivo::NomeParaEnvio(caminho);
    // Extensions longer than four characters do not fit the stored column and are refused before
    // the file is touched.
    if (nome.Extensao.size() > 4)
        return {TResultado::ExtensaoInvalida};
    const QFileInfo info(caminho);
    // A missing path or a folder is reported as unreadable.
    if (!info.isFile())
        return {TResultado::ArquivoIlegivel};
    // Checked before reading: a huge file is never loaded.
    if (info.size() > LimiteArquivo())
        return {TResultado::ArquivoGrande};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {TResultado::ArquivoIlegivel};
    TArquivoChat arquivo{nome.Nome, nome.Extensao, f.readAll()};
    // The size is checked again on the bytes read, since the file can grow between the size check
    // and readAll.
    if (arquivo.Dados.size() > LimiteArquivo())
        return {TResultado::ArquivoGrande};
    // The message body names the file so the conversation shows a line for it; the bytes travel in
    // the attachment columns.
    const QByteArray rtf = RtfDe(L("Segue arquivo em anexo: ") + nome.Nome);
    return {TResultado::Enviado, Inserir(TEnderecoChat::De(perfil, destino), rtf, &arquivo, notificar)};
}

QList<TMensagemChat> TChat::Carregar(const QDate& dia, int depoisDe)
{
    // The dialect supplies the SQL that extracts the time of day from Data_Hora, substituted for
    // %1.
    const TDialeto& d = FConexao.Dialeto();
    const int usuario = FSessao.OrdemUsuario();
    const int perfil = FSessao.FOrdem_Perfil.toInt();
    // The day is the half-open range from :dia to the next day. Visible are messages to everybody
    // (0), messages sent by the user, and private ones (-1) to the user. When the user has a
    // profile, messages to that profile are visible too; the parenthesis opened before these cases
    // closes after that optional case.
    QString sql = L("SELECT Chat.Ordem, Chat.Data_Hora, %1 Hora, Chat.Ordem_Usuario_Origem, Usr_Origem.Apelido De,"
                    " CASE WHEN Chat.Ordem_Perfil_Destino = 0 THEN 'Todos'"
                    " WHEN Chat.Ordem_Perfil_Destino <> -1 THEN 'Perfil: ' || COALESCE(P.Nome, '')"
                    " ELSE 'Usuário: ' || COALESCE(Usr_Destino.Apelido, '') END Para,"
                    " Chat.Ordem_Usuario_Destino, Chat.Ordem_Perfil_Destino, Chat.Msg, Chat.Existe_Arquivo"
                    " FROM KV_Chat Chat"
                    " INNER JOIN KV_Clinica_Usuario Usr_Origem ON Chat.Ordem_Usuario_Origem = Usr_Origem.Ordem"
                    " LEFT JOIN KV_Clinica_Usuario Usr_Destino ON Chat.Ordem_Usuario_Destino = Usr_Destino.Ordem"
                    " LEFT JOIN KV_Clinica_Perfil_Usuario P ON Chat.Ordem_Perfil_Destino = P.Ordem"
                    " WHERE Chat.Data_Hora >= :dia AND Chat.Data_Hora < :seguinte"
                    " AND (Chat.Ordem_Perfil_Destino = 0 OR Chat.Ordem_Usuario_Origem = :u"
                    " OR (Chat.Ordem_Perfil_Destino = -1 AND Chat.Ordem_Usuario_Destino = :u)")
                  .arg(d.HoraDe(L("Chat.Data_Hora")));
    // A user without a profile must not read every private message (those carry -1).
    if (perfil > 0)
        sql += L(" OR Chat.Ordem_Perfil_Destino = :perfil");
    sql += L(")");
    // With depoisDe, only higher-numbered messages return; ordering by Ordem makes the last one
    // the highest, which the caller passes as the next depoisDe.
    if (depoisDe >= 0)
        sql += L(" AND Chat.Ordem > :depois");
    sql += L(" ORDER BY Chat.Ordem");
    TConsulta q(FConexao, sql);
    q.Param(L("dia"), dia).Param(L("seguinte"), dia.addDays(1)).Param(L("u"), usuario);
    if (perfil > 0)
        q.Param(L("perfil"), perfil);
    if (depoisDe >= 0)
        q.Param(L("depois"), depoisDe);
    q.Executar();
    QList<TMensagemChat> lista;
    while (q.Proximo()) {
        TMensagemChat m;
        m.Ordem = q.Inteiro(L("Ordem"));
        m.DataHora = q.DataHora(L("Data_Hora"));
        m.Hora = q.Texto(L("Hora"));
        m.Origem = q.Inteiro(L("Ordem_Usuario_Origem"));
        m.De = q.Texto(L("De"));
        m.Para = q.Texto(L("Para"));
        m.UsuarioDestino = q.Inteiro(L("Ordem_Usuario_Destino"));
        m.PerfilDestino = q.Inteiro(L("Ordem_Perfil_Destino"));
        m.Msg = q.Valor(L("Msg")).toByteArray();
        m.ExisteArquivo = q.Bool(L("Existe_Arquivo"));
        // Marks messages the viewer sent, which the window indents further.
        m.Propria = m.Origem == usuario;
        lista << m;
    }
    return lista;
}

std::optional<TArquivoChat> TChat::LerArquivo(int ordemMensagem)
{
    TConsulta q(FConexao, L("SELECT Existe_Arquivo, Arquivo, Nome_Arquivo, Extensao_Arquivo FROM KV_Chat WHERE Ordem = :o"));
    q.Param(L("o"), ordemMensagem);
    // No row, or a row without an attachment, gives nullopt.
    if (!q.Abrir() || !q.Bool(L("Existe_Arquivo")))
        return std::nullopt;
    // Decodes the Base64 text that Inserir stored back into the original bytes.
    return TArquivoChat{q.Texto(L("Nome_Arquivo")), q.Texto(L("Extensao_Arquivo")),
                        QByteArray::fromBase64(q.Texto(L("Arquivo")).toLatin1())};
}
