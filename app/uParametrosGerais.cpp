/*
 * Reads and writes the one row of KV_Clinica_Parametros: boolean switches, two Base64 pictures and
 * two numeric limits. Column names cannot be bound as parameters, so each method that puts a
 * caller's column into SQL checks it first against a fixed list with ValidarColuna. Numeric reads
 * fall back to defaults, and numeric writes keep values at 1 or more.
 */
#include "uParametrosGerais.h"

#include "uGerais.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

namespace {
const QStringList ColunasImagem{QStringLiteral("Imagem_Login"), QStringLiteral("Imagem_Fundo")};
}

const QStringList& TParametrosGerais::Colunas()
{
    static const QStringList colunas{QStringLiteral("Obrigar_Queixas"), QStringLiteral("Obrigar_Conduta"),
                                     QStringLiteral("Checar_Versao"),   QStringLiteral("Obrigar_Versao"),
                                     QStringLiteral("Forcar_Versao"),   QStringLiteral("Habilitar_Caixa_Atendimento")};
    return colunas;
}

// Throws TErroBanco for any name outside the list, before any SQL is built.
void TParametrosGerais::ValidarColuna(const QString& coluna, const QStringList& permitidas)
{
    if (!permitidas.contains(coluna))
        throw TErroBanco(QStringLiteral("Coluna de parâmetro desconhecida: ") + coluna);
}

TParametrosGerais::TChaves TParametrosGerais::Ler()
{
    TChaves c;
    TConsulta q(FConexao, QStringLiteral("Select * From KV_Clinica_Parametros Order By Ordem LIMIT 1"));
    // No row: the TChaves is returned as constructed.
    if (!q.Abrir())
        return c;
    c.Obrigar_Queixas = q.Bool(QStringLiteral("Obrigar_Queixas"));
    c.Obrigar_Conduta = q.Bool(QStringLiteral("Obrigar_Conduta"));
    c.Checar_Versao = q.Bool(QStringLiteral("Checar_Versao"));
    c.Obrigar_Versao = q.Bool(QStringLiteral("Obrigar_Versao"));
    c.Forcar_Versao = q.Bool(QStringLiteral("Forcar_Versao"));
    c.Habilitar_Caixa_Atendimento = q.Bool(QStringLiteral("Habilitar_Caixa_Atendimento"));
    return c;
}

void TParametrosGerais::Gravar(const QString& coluna, bool ligado)
{
    // Only the six names of Colunas() pass; the value is stored as 1 or 0.
    ValidarColuna(coluna, Colunas());
    // The table holds one row: no condition.
    TGerais(FConexao).ExecuteQry(QStringLiteral("Update KV_Clinica_Parametros Set %1 = :v").arg(coluna),
                                 {{QStringLiteral("v"), ligado ? 1 : 0}});
}

QString TParametrosGerais::Imagem(const QString& coluna)
{
    ValidarColuna(coluna, ColunasImagem);
    const QString texto = TGerais(FConexao).Busca_Base64_2(QStringLiteral("KV_Clinica_Parametros"), coluna);
    // "-1" from Busca_Base64_2 means no picture and becomes an empty string.
    return texto == u"-1" ? QString() : texto;
}

void TParametrosGerais::GravarImagem(const QString& coluna, const QImage& imagem, const QString& extensao)
{
    ValidarColuna(coluna, ColunasImagem);
    const QString formato = extensao.isEmpty() ? QStringLiteral("PNG") : extensao;
    const QString texto = TGerais::ImagemParaBase64(imagem, formato);
    // An empty text stops the save before the UPDATE, so the stored picture is kept.
    if (texto.isEmpty())
        throw TAbortoSilencioso();   // the conversion error was shown
    TGerais(FConexao).ExecuteQry(QStringLiteral("Update KV_Clinica_Parametros Set %1 = :texto").arg(coluna),
                                 {{QStringLiteral("texto"), texto}});
}

void TParametrosGerais::ApagarImagem(const QString& coluna)
{
    ValidarColuna(coluna, ColunasImagem);
    TGerais(FConexao).ExecuteQry(QStringLiteral("Update KV_Clinica_Parametros Set %1 = null").arg(coluna));
}

int TParametrosGerais::TamanhoArquivoChat()
{
    TConsulta q(FConexao, QStringLiteral("Select Tamanho_Max_Arquivo_Chat From KV_Clinica_Parametros Order By Ordem LIMIT 1"));
    // A missing row or a value of 0 or less gives 20; the report limit falls back to 30 seconds
    // the same way.
    const int mb = q.Abrir() ? q.Inteiro(QStringLiteral("Tamanho_Max_Arquivo_Chat")) : 0;
    return mb > 0 ? mb : 20;
}

int TParametrosGerais::TempoLimiteRelatorio()
{
    TConsulta q(FConexao, QStringLiteral("Select Tempo_Limite_Relatorio From KV_Clinica_Parametros Order By Ordem LIMIT 1"));
    const int s = q.Abrir() ? q.Inteiro(QStringLiteral("Tempo_Limite_Relatorio")) : 0;
    return s > 0 ? s : 30;
}

void TParametrosGerais::GravarTempoLimiteRelatorio(int segundos)
{
    // Clamped to at least 1, so 0 or -5 stores 1 and a stored value never falls back to the read
    // defaults.
    TGerais(FConexao).ExecuteQry(QStringLiteral("Update KV_Clinica_Parametros Set Tempo_Limite_Relatorio = :v"),
                                 {{QStringLiteral("v"), std::max(1, segundos)}});
}

void TParametrosGerais::GravarTamanhoArquivoChat(int mb)
{
    TGerais(FConexao).ExecuteQry(QStringLiteral("Update KV_Clinica_Parametros Set Tamanho_Max_Arquivo_Chat = :v"),
                                 {{QStringLiteral("v"), std::max(1, mb)}});
}
