#include "uDadosRelatorio.h"

#include "platform/db/uConexao.h"
#include "platform/db/uConsulta.h"
#include "platform/db/uErroBanco.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool Identificador(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past the closing parenthesis that matches the one at `abre`, or -1.
qsizetype FechaParenteses(const QString& s, qsizetype abre)
{
    int nivel = 0;
    for (qsizetype i = abre; i < s.size(); ++i) {
        if (s[i] == u'\'') {
            while (++i < s.size() && s[i] != u'\'') {}
            continue;
        }
        if (s[i] == u'(')
            ++nivel;
        else if (s[i] == u')' && --nivel == 0)
            return i + 1;
    }
    return -1;
}

// A dollar-quoted string ($$...$$ or $tag$...$tag$) starting at `i`: index just past its end
// (the rest of the text when it is not closed), or 0 when none starts there.
qsizetype FimDolar(const QString& s, qsizetype i)
{
    if (s[i] != u'$' || (i > 0 && Identificador(s[i - 1])))
        return 0;
    qsizetype j = i + 1;
    while (j < s.size() && (s[j].isLetter() || s[j] == u'_' || (j > i + 1 && s[j].isDigit())))
        ++j;
    if (j >= s.size() || s[j] != u'$')
        return 0;
    const QString marca = s.mid(i, j - i + 1);
    const qsizetype fim = s.indexOf(marca, j + 1);
    return fim < 0 ? s.size() : fim + marca.size();
}

} // namespace

TSqlPreparado PrepararSqlFonte(const QString& fonte, const QString& sqlOriginal, const TDialeto& dialeto,
                               const std::function<QString(int)>& marcador)
{
    // DATA_DE(x), MES_DE(x), DIA_DE(x): date parts in each engine's words.
    QString sql = sqlOriginal;
    const std::pair<QLatin1String, QString (TDialeto::*)(const QString&) const> macros[] = {
        {QLatin1String("DATA_DE("), &TDialeto::DataDe},
        {QLatin1String("MES_DE("), &TDialeto::MesDe},
        {QLatin1String("DIA_DE("), &TDialeto::DiaDe}};
    for (const auto& [nome, funcao] : macros) {
        for (qsizetype i = sql.indexOf(nome, 0, Qt::CaseInsensitive); i >= 0; i = sql.indexOf(nome, i, Qt::CaseInsensitive)) {
            if (i > 0 && Identificador(sql[i - 1])) {
                i += nome.size();
                continue;
            }
            const qsizetype abre = i + nome.size() - 1;
            const qsizetype fim = FechaParenteses(sql, abre);
            if (fim < 0)
                break;
            const QString troca = (dialeto.*funcao)(sql.mid(abre + 1, fim - abre - 2));
            sql.replace(i, fim - i, troca);
            i += troca.size();
        }
    }

    TSqlPreparado p;
    QString saida;
    saida.reserve(sql.size());
    QString primeiraPalavra;
    bool depoisDoFim = false;   // a ';' was seen: only blanks and comments may follow
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        auto copiarAte = [&](qsizetype fim) {
            saida += sql.mid(i, fim - i);
            i = fim - 1;
        };
        if (const qsizetype fim = FimDolar(sql, i); fim > 0) {
            if (depoisDoFim)
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" deve ter um único comando de consulta.").arg(fonte));
            copiarAte(fim);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            // E'...' strings take backslash escapes: \' does not close them.
            const bool escapes = c == u'\'' && i > 0 && (sql[i - 1] == u'E' || sql[i - 1] == u'e')
                && (i == 1 || !Identificador(sql[i - 2]));
            qsizetype j = i + 1;
            while (j < n && sql[j] != c) {
                if (escapes && sql[j] == u'\\')
                    ++j;
                ++j;
            }
            if (depoisDoFim)
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" deve ter um único comando de consulta.").arg(fonte));
            copiarAte(qMin(j + 1, n));
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype j = sql.indexOf(u'\n', i);
            copiarAte(j < 0 ? n : j);
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            copiarAte(j < 0 ? n : j + 2);
            continue;
        }
        if (depoisDoFim) {
            if (!c.isSpace())
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" deve ter um único comando de consulta.").arg(fonte));
            continue;
        }
        if (c == u';') {
            depoisDoFim = true;
            continue;
        }
        if (primeiraPalavra.isEmpty() && c.isLetter()) {
            qsizetype j = i;
            while (j < n && Identificador(sql[j]))
                ++j;
            primeiraPalavra = sql.mid(i, j - i).toUpper();
            copiarAte(j);
            continue;
        }
        if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_') && (i == 0 || sql[i - 1] != u':')) {
            qsizetype j = i + 1;
            while (j < n && Identificador(sql[j]))
                ++j;
            if (j + 1 < n && sql[j] == u'.' && (sql[j + 1].isLetter() || sql[j + 1] == u'_')) {
                ++j;
                while (j < n && Identificador(sql[j]))
                    ++j;
            }
            p.Referencias << sql.mid(i + 1, j - i - 1);
            saida += marcador ? marcador(int(p.Referencias.size())) : QStringLiteral("?");
            i = j - 1;
            continue;
        }
        if (c == u':' && i + 1 < n && sql[i + 1] == u':') {   // PostgreSQL cast
            saida += QLatin1String("::");
            ++i;
            continue;
        }
        saida += c;
    }
    if (primeiraPalavra != u"SELECT" && primeiraPalavra != u"WITH")
        throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" só pode consultar dados (SELECT).").arg(fonte));
    p.Sql = saida;
    return p;
}

TDadosRelatorio::TDadosRelatorio(TConexao& conexao, const TModeloRelatorio& modelo, QHash<QString, QVariant> parametros)
    : FConexao(conexao), FModelo(modelo), FParametros(std::move(parametros))
{
}

TDadosRelatorio::~TDadosRelatorio() = default;

TLimitesLeitura LimitesLeituraRelatorio(TConexao& conexao)
{
    TLimitesLeitura limites;
    TConsulta q(conexao, QStringLiteral("SELECT Tempo_Limite_Relatorio FROM KV_Clinica_Parametros ORDER BY Ordem LIMIT 1"));
    if (q.Abrir() && !q.Nulo(QStringLiteral("Tempo_Limite_Relatorio")) && q.Inteiro(QStringLiteral("Tempo_Limite_Relatorio")) > 0)
        limites.Segundos = q.Inteiro(QStringLiteral("Tempo_Limite_Relatorio"));
    return limites;
}

const TDialeto& TDadosRelatorio::Dialeto() const { return FConexao.Dialeto(); }

void TDadosRelatorio::Abrir()
{
    try {
        if (!FLimitesDefinidos)
            FLimites = LimitesLeituraRelatorio(FConexao);
        FLeitura = TConexaoRelatorio::Abrir(FConexao, FLimites);
    } catch (const TErroBanco& e) {
        throw TErroRelatorio(QStringLiteral("Não foi possível abrir os dados do relatório: ") + e.Mensagem());
    }
    for (const TFonteRelatorio& fonte : FModelo.Fontes)
        if (fonte.Mestre.isEmpty())
            FTabelas.insert(fonte.Nome.toLower(), Executar(fonte, -1));
}

const TTabelaRelatorio* TDadosRelatorio::Tabela(const QString& fonte) const
{
    auto it = FTabelas.constFind(fonte.toLower());
    return it == FTabelas.cend() ? nullptr : &it.value();
}

const TTabelaRelatorio& TDadosRelatorio::Detalhe(const QString& fonte, int linhaMestre)
{
    auto& porLinha = FDetalhes[fonte.toLower()];
    auto it = porLinha.find(linhaMestre);
    if (it != porLinha.end())
        return it.value();
    const TFonteRelatorio* f = FModelo.FontePorNome(fonte);
    if (!f)
        throw TErroRelatorio(QStringLiteral("Fonte de dados não encontrada no relatório: ") + fonte);
    return porLinha.insert(linhaMestre, Executar(*f, linhaMestre)).value();
}

TTabelaRelatorio TDadosRelatorio::Executar(const TFonteRelatorio& fonte, int linhaMestre)
{
    const TSqlPreparado p = PrepararSqlFonte(fonte.Nome, fonte.Sql, FConexao.Dialeto(),
                                             [this](int n) { return FLeitura->Marcador(n); });
    QVariantList valores;
    for (const QString& ref : p.Referencias) {
        const qsizetype ponto = ref.indexOf(u'.');
        if (ponto < 0) {
            auto it = FParametros.constFind(ref.toLower());
            if (it == FParametros.cend())
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" usa o parâmetro \"%2\", que o relatório não define.").arg(fonte.Nome, ref));
            valores << FConexao.Dialeto().ParaBanco(it.value());
            continue;
        }
        // :Fonte.Campo: the current row of the master (or the first row of another source).
        const QString nomeFonte = ref.left(ponto);
        const TTabelaRelatorio* t = Tabela(nomeFonte);
        if (!t)
            throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" usa \"%2\", mas a fonte \"%3\" não foi lida antes dela.").arg(fonte.Nome, ref, nomeFonte));
        const int coluna = t->Coluna(ref.mid(ponto + 1));
        if (coluna < 0)
            throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" usa o campo inexistente \"%2\".").arg(fonte.Nome, ref));
        const int linha = (!fonte.Mestre.isEmpty() && fonte.Mestre.compare(nomeFonte, Qt::CaseInsensitive) == 0) ? linhaMestre : 0;
        valores << (linha >= 0 && linha < t->Linhas.size() ? t->Linhas[linha][coluna] : QVariant());
    }
    FConexao.ContarComando();
    TResultadoLeitura lido;
    try {
        lido = FLeitura->Ler(p.Sql, valores);
    } catch (const TErroTempoLeitura& e) {
        throw TErroRelatorio(e.Cancelada() ? QStringLiteral("A fonte de dados \"%1\" foi cancelada.").arg(fonte.Nome)
                                           : QStringLiteral("A fonte de dados \"%1\" %2.").arg(fonte.Nome, e.Mensagem()));
    } catch (const TErroLimiteLeitura& e) {
        throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" %2.").arg(fonte.Nome, e.Mensagem()));
    } catch (const TErroBanco& e) {
        throw TErroRelatorio(QStringLiteral("Erro na fonte de dados \"%1\": %2").arg(fonte.Nome, e.Mensagem()));
    }
    TTabelaRelatorio t;
    t.Colunas = lido.Colunas;
    // The first of equal names wins.
    for (int i = int(lido.Colunas.size()) - 1; i >= 0; --i)
        t.Indices.insert(lido.Colunas[i].toLower(), i);
    t.Linhas = std::move(lido.Linhas);
    return t;
}
