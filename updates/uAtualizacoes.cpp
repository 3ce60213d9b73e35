/*
 * Stores and reads published program files in KV_Atualizacoes, one row per file name. Publicar
 * first checks the name and path widths, the version text and that the seal's manifest agrees with
 * this file, version and size. It then locks the table inside a transaction and either inserts the
 * first row or replaces the existing one, but only when the new version is newer or the seal marks
 * a return. Listar, VersaoPublicada, SeloPublicado and Ler read that row back, each selecting only
 * the columns its caller needs.
 */
#include "uAtualizacoes.h"

#include "uAssinatura.h"
#include "uVersaoPrograma.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uTransacao.h"

#include <QFileInfo>

namespace {
// Both widths are compared with QString::size, which counts UTF-16 units, before any database
// work.
constexpr int LarguraNome = 30;
constexpr int LarguraCaminho = 100;
} // namespace

TAtualizacoes::TResultado TAtualizacoes::Publicar(const QString& caminho, const QByteArray& bytes,
                                                  const QString& versao, const QByteArray& selo)
{
    // The row key is the bare file name, so the same file published from two folders shares one
    // row.
    const QString nome = QFileInfo(caminho).fileName();
    if (nome.size() > LarguraNome)
        return {std::nullopt, QStringLiteral("O nome do arquivo tem mais de %1 caracteres.").arg(LarguraNome)};
    if (caminho.size() > LarguraCaminho)
        return {std::nullopt, QStringLiteral("O caminho do arquivo tem mais de %1 caracteres.").arg(LarguraCaminho)};
    if (!PartesVersao(versao))
        return {std::nullopt, QStringLiteral("Versão do arquivo inválida: %1").arg(versao)};
    // The seal is only parsed here, not verified. A missing manifest, another name, a version that
    // compares unequal or cannot be compared (nullopt is never 0), or a different byte count all
    // refuse publication.
    const auto manifesto = Assinatura::ManifestoDoSelo(selo);
    if (!manifesto || manifesto->Nome != nome || CompararVersoes(manifesto->Versao, versao) != 0
        || manifesto->Tamanho != bytes.size())
        return {std::nullopt, QStringLiteral("A assinatura não corresponde a este arquivo e versão.")};

    // Every return before Confirmar below happens before the INSERT or UPDATE, so the refusals
    // write nothing.
    TTransacao transacao(FConexao);
    // Two administrators publishing at once must not both insert the first row.
    transacao.Travar(QStringLiteral("KV_Atualizacoes"));
    TConsulta atual(FConexao, QStringLiteral("SELECT Versao FROM KV_Atualizacoes WHERE Nome = :nome"));
    atual.Param(QStringLiteral("nome"), nome);
    TPublicado publicado;
    // No row yet for this name means this is the first publication.
    if (!atual.Abrir()) {
        if (Passo)
            Passo(QStringLiteral("inserir"));
        // Data_Hora comes from the server clock through the dialect's expression, spliced into the
        // SQL text. Every other value is a bound parameter. Versao is stored trimmed.
        TConsulta(FConexao, QStringLiteral("INSERT INTO KV_Atualizacoes (Arquivo, Data_Hora, Caminho, Versao, Nome, Assinatura) "
                                           "VALUES (:arquivo, %1, :caminho, :versao, :nome, :assinatura)")
                                .arg(FConexao.Dialeto().AgoraServidor()))
            .Param(QStringLiteral("arquivo"), bytes)
            .Param(QStringLiteral("caminho"), caminho)
            .Param(QStringLiteral("versao"), versao.trimmed())
            .Param(QStringLiteral("nome"), nome)
            .Param(QStringLiteral("assinatura"), QString::fromLatin1(selo))
            .Executar();
        publicado = TPublicado::Inserido;
    } else {
        const QString textoExistente = atual.Texto(QStringLiteral("Versao"));
        const auto ordem = CompararVersoes(versao, textoExistente);
        if (!ordem)
            return {std::nullopt, QStringLiteral("Versão publicada inválida: %1").arg(textoExistente)};
        // An equal version is reported as existing and left unchanged, even if the bytes differ.
        if (*ordem == 0)
            return {TPublicado::Existente, {}};
        if (*ordem < 0 && !manifesto->Retorno)
            return {TPublicado::MaisAntigo, {}};
        if (Passo)
            Passo(QStringLiteral("atualizar"));
        TConsulta(FConexao, QStringLiteral("UPDATE KV_Atualizacoes SET Arquivo = :arquivo, Data_Hora = %1, "
                                           "Caminho = :caminho, Versao = :versao, Assinatura = :assinatura WHERE Nome = :nome")
                                .arg(FConexao.Dialeto().AgoraServidor()))
            .Param(QStringLiteral("arquivo"), bytes)
            .Param(QStringLiteral("caminho"), caminho)
            .Param(QStringLiteral("versao"), versao.trimmed())
            .Param(QStringLiteral("nome"), nome)
            .Param(QStringLiteral("assinatura"), QString::fromLatin1(selo))
            .Executar();
        publicado = *ordem < 0 ? TPublicado::Retorno : TPublicado::Atualizado;
    }
    transacao.Confirmar();
    return {publicado, {}};
}

QList<TAtualizacoes::TLinha> TAtualizacoes::Listar()
{
    QList<TLinha> linhas;
    // Tamanho is the blob length computed by the database, and Assinado only says that some seal
    // text is present, so the grid never loads file bytes or verifies anything.
    TConsulta q(FConexao, QStringLiteral("SELECT Nome, Versao, Caminho, Data_Hora, LENGTH(Arquivo) AS Tamanho, "
                                         "CASE WHEN Assinatura IS NULL OR Assinatura = '' THEN 0 ELSE 1 END AS Assinado "
                                         "FROM KV_Atualizacoes ORDER BY Nome"));
    q.Executar();
    while (q.Proximo())
        linhas.append({q.Texto(QStringLiteral("Nome")), q.Texto(QStringLiteral("Versao")), q.Texto(QStringLiteral("Caminho")),
                       q.DataHora(QStringLiteral("Data_Hora")), q.Longo(QStringLiteral("Tamanho")),
                       q.Inteiro(QStringLiteral("Assinado")) == 1});
    return linhas;
}

QString TAtualizacoes::VersaoPublicada(const QString& nome)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Versao FROM KV_Atualizacoes WHERE Nome = :nome"));
    q.Param(QStringLiteral("nome"), nome);
    // The value is trimmed because older rows may have been written with surrounding spaces.
    return q.Abrir() ? q.Texto(QStringLiteral("Versao")).trimmed() : QString();
}

QByteArray TAtualizacoes::SeloPublicado(const QString& nome)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Assinatura FROM KV_Atualizacoes WHERE Nome = :nome"));
    q.Param(QStringLiteral("nome"), nome);
    // Latin1 round-trips the Base64 seal text that Publicar stored. The result is empty when there
    // is no row.
    return q.Abrir() ? q.Texto(QStringLiteral("Assinatura")).toLatin1() : QByteArray();
}

std::optional<TAtualizacoes::TArquivo> TAtualizacoes::Ler(const QString& nome)
{
    TConsulta q(FConexao, QStringLiteral("SELECT Arquivo, Assinatura, Versao FROM KV_Atualizacoes WHERE Nome = :nome"));
    q.Param(QStringLiteral("nome"), nome);
    if (!q.Abrir())
        return std::nullopt;
    // Arquivo goes through Valor to keep the binary bytes. Versao is returned untrimmed here,
    // unlike in VersaoPublicada.
    return TArquivo{q.Valor(QStringLiteral("Arquivo")).toByteArray(),
                    q.Texto(QStringLiteral("Assinatura")).toLatin1(),
                    q.Texto(QStringLiteral("Versao"))};
}
