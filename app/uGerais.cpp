/*
 * Gives screens shared database helpers over one TConexao, plus stand-alone value conversions. The
 * query helpers build SQL from table and column names supplied by the program, bind outside
 * values, and read a single value through PrimeiraLinha. PrimeiraLinha reports whether any row
 * came back, so callers can tell "no row" from an empty value. Reservar_Codigo and TrocarOrdenacao
 * take a named lock before reading. The value helpers cover CPF check digits, the stored-password
 * shift, Base64 pictures and reading the version stamp from an executable file.
 */
#include "uGerais.h"

#include "platform/db/uErroBanco.h"
#include "platform/db/uTransacao.h"
#include "platform/ui/uDialogos.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

namespace {

// The shift of the stored-password scrambling; both directions use it.
constexpr int DeslocamentoSenha = 7;
const QChar MarcadorSenha(0x00E7);   // "ç"

// Runs a query with bound params and returns the named column of the first row, or empty when
// there is no row. *achou, when given, says whether a row existed.
QString PrimeiraLinha(TConexao& conexao, const QString& sql, const QVariantMap& params, const QString& coluna,
                      bool* achou = nullptr)
{
    TConsulta q(conexao, sql);
    q.Params(params);
    const bool tem = q.Abrir();
    if (achou)
        *achou = tem;
    return tem ? q.Texto(coluna) : QString();
}

} // namespace

bool TGerais::ExecuteQry(const QString& strQry, const QVariantMap& params)
{
    // When not connected it returns false without touching the database or showing a dialog.
    if (!FConexao.Conectado())
        return false;
    try {
        TConsulta q(FConexao, strQry);
        q.Params(params);
        q.Executar();
    } catch (const TErroBanco& e) {
        // The user sees the error once here, and TAbortoSilencioso ends the caller's action, so
        // callers must not show it again.
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        throw TAbortoSilencioso();
    }
    return true;
}

QString TGerais::Retorna_Valor(const QString& Tabela, const QString& Campo, const QString& Funcao,
                               const QString& Condicao, const QVariantMap& params)
{
    if (Tabela.isEmpty() || Campo.isEmpty() || Funcao.isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Parâmetro(s) não informado!"));
        throw TAbortoSilencioso();
    }
    static const QStringList funcoes{QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("MAX"),
                                     QStringLiteral("MIN"), QStringLiteral("AVG")};
    // The function name is spliced into the SQL, so it is checked against a fixed list. Case does
    // not matter: "sum" becomes SUM.
    if (!funcoes.contains(Funcao.toUpper())) {
        Dialogos().Aviso(QStringLiteral("Função Inválida!"));
        throw TAbortoSilencioso();
    }
    // "Where 1=1" lets an optional condition be appended with a plain "and".
    QString sql = QStringLiteral("Select %1(%2) Valor From %3 Where 1=1").arg(Funcao.toUpper(), Campo, Tabela);
    if (!Condicao.isEmpty())
        sql += QStringLiteral("\n and ") + Condicao;
    const QString valor = PrimeiraLinha(FConexao, sql, params, QStringLiteral("Valor"));
    // An aggregate yields one row even over no matching rows; an empty value in that row becomes
    // "-1".
    return valor.isEmpty() ? QStringLiteral("-1") : valor;
}

QString TGerais::Retorna_O_C_N(const QString& Tabela, const QString& Condicao, const QString& Retornar,
                               const QVariantMap& params)
{
    QString sql = QStringLiteral("Select %1 Campo From %2").arg(Retornar, Tabela);
    if (!Condicao.isEmpty())
        sql += QStringLiteral("\n Where ") + Condicao;
    sql += QStringLiteral(" LIMIT 1");
    bool achou = false;
    const QString valor = PrimeiraLinha(FConexao, sql, params, QStringLiteral("Campo"), &achou);
    // No row gives "-1", while a row whose value is empty returns the empty text.
    return achou ? valor : QStringLiteral("-1");
}

QString TGerais::Proximo_Codigo(const QString& Tabela, const QString& Somar)
{
    bool achou = false;
    // For example, a highest Codigo of 41 and Somar "1" give "42". An empty table gives 0 + 1
    // through COALESCE. A Somar that is not a number binds 0.
    const QString valor = PrimeiraLinha(
        FConexao, QStringLiteral("Select COALESCE(Max(Codigo),0) + :somar Prox From %1").arg(Tabela),
        {{QStringLiteral("somar"), Somar.toInt()}}, QStringLiteral("Prox"), &achou);
    return achou ? valor : QStringLiteral("1");
}

QString TGerais::Proximo_Codigo_Caixa(const QString& pOrdem_Filial)
{
    bool achou = false;
    // The maximum is taken only among the registers of one unit; a non-numeric pOrdem_Filial binds
    // 0.
    const QString valor = PrimeiraLinha(
        FConexao, QStringLiteral("Select COALESCE(Max(Codigo),0) + 1 Prox From KV_Caixas Where Ordem_Filial = :filial"),
        {{QStringLiteral("filial"), pOrdem_Filial.toInt()}}, QStringLiteral("Prox"), &achou);
    return achou ? valor : QStringLiteral("1");
}

int TGerais::Reservar_Codigo(const QString& Tabela, const QString& Condicao, const QVariantMap& params)
{
    // The lock, keyed by table name, is taken before the maximum is read. While it is held,
    // another reservation on the same table cannot read the same maximum.
    FConexao.Dialeto().Travar(FConexao.Db(), QStringLiteral("codigo:") + Tabela);
    QString sql = QStringLiteral("Select COALESCE(Max(Codigo),0) + 1 Prox From %1").arg(Tabela);
    if (!Condicao.isEmpty())
        sql += QStringLiteral(" Where ") + Condicao;
    // A query that returns no row gives 0.
    return PrimeiraLinha(FConexao, sql, params, QStringLiteral("Prox")).toInt();
}

int TGerais::Total_Registros(const QString& Tb, const QString& Filtros, const QVariantMap& params)
{
    QString sql = QStringLiteral("Select Count(*) Total From %1 Where 1=1 ").arg(Tb);
    // The filters are wrapped in parentheses so that an OR inside them cannot escape the leading
    // "and".
    if (!Filtros.isEmpty())
        sql += QStringLiteral(" and (") + Filtros + QLatin1Char(')');
    return PrimeiraLinha(FConexao, sql, params, QStringLiteral("Total")).toInt();
}

bool TGerais::TrocarOrdenacao(const QString& Tabela, const QList<int>& ordens, int Linha1, int Linha2,
                              const QString& Campo)
{
    // Positions count from 1. Any position outside 1..size ends the action silently, before
    // anything is locked or read.
    if (Linha1 < 1 || Linha2 < 1 || Linha1 > ordens.size() || Linha2 > ordens.size())
        throw TAbortoSilencioso();
    const int ordem1 = ordens.at(Linha1 - 1);
    const int ordem2 = ordens.at(Linha2 - 1);
    TTransacao transacao(FConexao);
    // The transaction and the lock on this table's ordering keep the two reads and the two writes
    // together.
    transacao.Travar(QStringLiteral("ordem:") + Tabela);
    auto ler = [&](int ordem) {
        return PrimeiraLinha(FConexao, QStringLiteral("Select %1 V From %2 Where Ordem = :ordem").arg(Campo, Tabela),
                             {{QStringLiteral("ordem"), ordem}}, QStringLiteral("V")).toInt();
    };
    const int valor1 = ler(ordem1);
    const int valor2 = ler(ordem2);
    // A missing row also reads as 0. Returning here skips Confirmar, so nothing is committed.
    if (valor1 == 0 || valor2 == 0)
        return false;
    auto gravar = [&](int ordem, int valor) {
        TConsulta(FConexao, QStringLiteral("Update %1 Set %2 = :valor Where Ordem = :ordem").arg(Tabela, Campo))
            .Param(QStringLiteral("valor"), valor)
            .Param(QStringLiteral("ordem"), ordem)
            .Executar();
    };
    // For example, ordens {10,20,30} with Linha1 1 and Linha2 3, where row 10 holds 5 and row 30
    // holds 7: row 30 gets 5 and row 10 gets 7.
    gravar(ordem2, valor1);
    gravar(ordem1, valor2);
    transacao.Confirmar();
    return true;
}

QString TGerais::FiltroCodigoNome(const TDialeto& dialeto, const QString& texto, QVariantMap& params,
                                  const QString& prefixo, bool iniciado)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    // Code search binds a 64-bit integer, so "+12" and "12" both find code 12.
    if (IsNumeric(t)) {
        params.insert(QStringLiteral("pesq_codigo"), t.toLongLong());
        return QStringLiteral(" and %1Codigo = :pesq_codigo").arg(prefixo);
    }
    // For example, "ana" binds "%ana%", or "ana%" when iniciado is set.
    params.insert(QStringLiteral("pesq_nome"),
                  (iniciado ? QString() : QStringLiteral("%")) + TDialeto::EscaparLike(t) + QStringLiteral("%"));
    return QStringLiteral(" and ") + dialeto.Contem(prefixo + QStringLiteral("Nome"), QStringLiteral(":pesq_nome"));
}

// --- value helpers --------------------------------------------------------------------

bool TGerais::isCPF(const QString& CPF)
{
    // Exactly 11 ASCII digits are required, so input formatted with dots and a dash fails.
    if (CPF.size() != 11)
        return false;
    for (QChar c : CPF)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Eleven equal digits would pass the check-digit arithmetic, so they are refused outright.
    if (CPF == QString(11, CPF.at(0)))
        return false;
    // Weights run from quantos+1 down to 2: 10..2 over nine digits for the first check digit,
    // 11..2 over ten for the second. A remainder of 0 or 1 gives r of 11 or 10, which count as 0;
    // a remainder of 4 gives 7.
    auto digito = [&](int quantos) {
        int soma = 0;
        for (int i = 0; i < quantos; ++i)
            soma += CPF.at(i).digitValue() * (quantos + 1 - i);
        const int r = 11 - soma % 11;
        return r >= 10 ? 0 : r;
    };
    return CPF.at(9).digitValue() == digito(9) && CPF.at(10).digitValue() == digito(10);
}

QString TGerais::Encript_Senha(const QString& s)
{
    // The result starts with the marker, then each UTF-16 unit is raised by the shift, so "abc"
    // becomes the marker followed by "hij". char16_t wraps modulo 65536 and Decript_Senha's
    // subtraction wraps back, so every unit round-trips.
    QString r(MarcadorSenha);
    for (QChar c : s)
        r += QChar(char16_t(c.unicode() + DeslocamentoSenha));
    return r;
}

QString TGerais::Decript_Senha(const QString& senha)
{
    QString r;
    // The first character is skipped without checking that it is the marker; an input that is
    // empty or one character long gives an empty result.
    for (qsizetype i = 1; i < senha.size(); ++i)
        r += QChar(char16_t(senha.at(i).unicode() - DeslocamentoSenha));
    return r;
}

bool TGerais::IsNumeric(const QString& s)
{
    static const QRegularExpression forma(QStringLiteral("^[+-]?[0-9]+$"));
    // The pattern admits only an optional sign and digits. toLongLong then rejects values beyond
    // the 64-bit range, such as twenty nines; an empty string fails the pattern.
    if (!forma.match(s).hasMatch())
        return false;
    bool ok = false;
    s.toLongLong(&ok);
    return ok;
}

QString TGerais::streamToBase64(const QByteArray& bytes)
{
    const QByteArray b64 = bytes.toBase64();
    QString texto;
    // Reserves room for the text plus two characters for each full 76-character line.
    texto.reserve(b64.size() + b64.size() / 76 * 2);
    // For example, 152 Base64 characters give two lines joined by one CR LF; no line break is
    // added at the end.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i > 0)
            texto += QStringLiteral("\r\n");
        texto += QString::fromLatin1(b64.mid(i, 76));
    }
    return texto;
}

QByteArray TGerais::Base64ParaBytes(const QString& base64)
{
    QByteArray limpo = base64.toLatin1();
    // Line breaks and spaces are removed before decoding, so text from streamToBase64 and text
    // wrapped by hand decode the same.
    limpo.replace("\r", "").replace("\n", "").replace(" ", "");
    return QByteArray::fromBase64(limpo);
}

static QImage CarregarImagem(const QString& base64, const char* formato)
{
    QImage imagem;
    // The format is forced rather than detected, so PNG data passed to JPGFromBase64 fails and
    // throws.
    if (!imagem.loadFromData(TGerais::Base64ParaBytes(base64), formato))
        throw TErroBanco(QStringLiteral("Imagem inválida (%1).").arg(QLatin1String(formato)));
    return imagem;
}

QImage TGerais::PNGFromBase64(const QString& base64) { return CarregarImagem(base64, "PNG"); }
QImage TGerais::JPGFromBase64(const QString& base64) { return CarregarImagem(base64, "JPEG"); }

QString TGerais::Retorna_Extensao_Base64(const QString& Foto)
{
    const QByteArray bytes = Base64ParaBytes(Foto);
    // Only the first ten decoded bytes are inspected; fewer than ten gives "-1".
    if (bytes.size() < 10)
        return QStringLiteral("-1");
    QString cabecalho;
    for (int i = 0; i < 10; ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        // Bytes outside 32..128 are dropped, so the header text holds only those bytes, packed
        // together.
        if (b >= 32 && b <= 128)
            cabecalho += QChar(b);
    }
    QString resultado = QStringLiteral("-1");
    // The checks run in this order and each later match overwrites an earlier one: "BM" wins over
    // "PNG", which wins over the JFIF test.
    if (cabecalho.contains(QStringLiteral("JFIF")) || cabecalho.contains(QLatin1Char('C')))
        resultado = QStringLiteral("JFIF");
    if (cabecalho.contains(QStringLiteral("PNG")))
        resultado = QStringLiteral("PNG");
    if (cabecalho.contains(QStringLiteral("BM")))
        resultado = QStringLiteral("BMP");
    return resultado;
}

QString TGerais::ImagemParaBase64(const QImage& imagem, const QString& Extensao)
{
    const char* formato = nullptr;
    // Extensions match exactly and case-sensitively, so lowercase "png" or "jpg" returns empty.
    if (Extensao == u"PNG")
        formato = "PNG";
    else if (Extensao == u"JPG" || Extensao == u"JPEG")
        formato = "JPEG";
    if (!formato)
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null image or a failed encoding shows an error and gives empty text.
    if (imagem.isNull() || !imagem.save(&buffer, formato)) {
        Dialogos().Erro(QStringLiteral("Não foi possível converter a imagem."));
        return {};
    }
    return streamToBase64(bytes);
}

void TGerais::Gravar_Foto(const QImage& Foto, const QString& Extensao, int Ordem, const QString& Tabela,
                          const QString& Campo)
{
    // The write goes through ExecuteQry: nothing is written when not connected, and a database
    // error ends the action.
    ExecuteQry(QStringLiteral("Update %1 Set %2 = :texto Where Ordem = :ordem").arg(Tabela, Campo),
               {{QStringLiteral("texto"), ImagemParaBase64(Foto, Extensao)}, {QStringLiteral("ordem"), Ordem}});
}

QString TGerais::Busca_Base64(const QString& Tabela, const QString& Campo, const QString& Condicao,
                              const QVariantMap& params)
{
    bool achou = false;
    const QString valor = PrimeiraLinha(
        FConexao, QStringLiteral("Select %1 Campo from %2 Where %3 LIMIT 1").arg(Campo, Tabela, Condicao), params,
        QStringLiteral("Campo"), &achou);
    // "-1" means no row matched; a matching row with an empty column returns empty.
    return achou ? valor : QStringLiteral("-1");
}

QString TGerais::Busca_Base64_2(const QString& Tabela, const QString& Campo)
{
    bool achou = false;
    // With no condition and no order, LIMIT 1 returns whichever row the database gives first.
    const QString valor = PrimeiraLinha(FConexao, QStringLiteral("Select %1 Campo from %2 LIMIT 1").arg(Campo, Tabela),
                                        {}, QStringLiteral("Campo"), &achou);
    return achou ? valor : QStringLiteral("-1");
}

QString GetBuildInfo(const QString& Prog)
{
    QFile arquivo(Prog);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QStringLiteral("0");
    static const QByteArray marca("QUELVORA_VERSAO=");
    static const QRegularExpression forma(QStringLiteral("^(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
    // Read in blocks that overlap by the stamp's length, so a stamp across two blocks is found.
    constexpr qint64 bloco = 1 << 20;
    QByteArray anterior;
    while (!arquivo.atEnd()) {
        const QByteArray dados = anterior + arquivo.read(bloco);
        qsizetype pos = dados.indexOf(marca);
        while (pos >= 0) {
            // At most 48 bytes after the marker are read as Latin-1, and the version must start
            // right at the beginning of them.
            const QByteArray resto = dados.mid(pos + marca.size(), 48);
            const auto m = forma.match(QString::fromLatin1(resto));
            if (m.hasMatch())
                return QStringLiteral("%1.%2.%3.%4").arg(m.captured(1).toInt()).arg(m.captured(2).toInt())
                    .arg(m.captured(3).toInt()).arg(m.captured(4).toInt());
            // A marker that is not followed by a version is skipped, and the search continues
            // after it.
            pos = dados.indexOf(marca, pos + 1);
        }
        // The kept tail holds the marker's length plus the 48 bytes examined after it, so a stamp
        // ending near a block's end is complete once the next block is joined.
        anterior = dados.right(marca.size() + 48);
    }
    return QStringLiteral("0");
}
