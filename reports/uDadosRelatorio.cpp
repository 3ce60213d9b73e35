/*
 * Runs the SQL of a report's data sources on a separate read-only connection and keeps their rows
 * in memory. PrepararSqlFonte expands the date macros, admits a single SELECT or WITH statement,
 * and turns each :name reference into a positional ? with its name kept in order. Abrir opens the
 * read connection and runs every source without a master once; Detalhe runs a detail source for
 * one master row on first request and caches the result. Executar fills each ? from the report
 * parameters or from a table already read, so a source can only refer to sources read before it.
 */
#include "uDadosRelatorio.h"

#include "platform/db/uConexao.h"
#include "platform/db/uErroBanco.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool Identificador(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Index just past the closing parenthesis that matches the one at `abre`, or -1.
qsizetype FechaParenteses(const QString& s, qsizetype abre)
{
    // Quoted text is skipped, so parentheses inside a string literal do not count; e.g. for
    // "(a(b))" with abre 0, nivel returns to zero at the last character and 6 is returned.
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

} // namespace

TSqlPreparado PrepararSqlFonte(const QString& fonte, const QString& sqlOriginal, const TDialeto& dialeto)
{
    // DATA_DE(x), MES_DE(x), DIA_DE(x): date parts in each engine's words.
    QString sql = sqlOriginal;
    // Each pattern includes its opening parenthesis; the text between the parentheses goes to the
    // dialect method of the same row.
    const std::pair<QLatin1String, QString (TDialeto::*)(const QString&) const> macros[] = {
        {QLatin1String("DATA_DE("), &TDialeto::DataDe},
        {QLatin1String("MES_DE("), &TDialeto::MesDe},
        {QLatin1String("DIA_DE("), &TDialeto::DiaDe}};
    for (const auto& [nome, funcao] : macros) {
        for (qsizetype i = sql.indexOf(nome, 0, Qt::CaseInsensitive); i >= 0; i = sql.indexOf(nome, i, Qt::CaseInsensitive)) {
            // A preceding identifier character means the match is the tail of a longer name, such
            // as XDATA_DE(, which is skipped.
            if (i > 0 && Identificador(sql[i - 1])) {
                i += nome.size();
                continue;
            }
            // abre is the macro's own '('.
            const qsizetype abre = i + nome.size() - 1;
            const qsizetype fim = FechaParenteses(sql, abre);
            // An unbalanced macro stops expansion of this macro; the text stays as written.
            if (fim < 0)
                break;
            // fim lies just past ')', hence minus 2: for "DATA_DE(x)" at 0, abre is 7, fim 10, and
            // mid(8, 1) gives "x".
            const QString troca = (dialeto.*funcao)(sql.mid(abre + 1, fim - abre - 2));
            sql.replace(i, fim - i, troca);
            // The search continues after the inserted text, so the replacement is not scanned
            // again for this macro.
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
        // Copies up to fim and moves i so that the loop's ++i lands on fim.
        auto copiarAte = [&](qsizetype fim) {
            saida += sql.mid(i, fim - i);
            i = fim - 1;
        };
        // Quoted strings and identifiers are copied untouched, so ':' or ';' inside them means
        // nothing; an unclosed quote copies to the end.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && sql[j] != c)
                ++j;
            if (depoisDoFim)
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" deve ter um único comando de consulta.").arg(fonte));
            copiarAte(qMin(j + 1, n));
            continue;
        }
        // Comments are copied as they are and are allowed even after the ';'.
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
        // After the first ';' only blanks may follow: "SELECT 1; SELECT 2" throws, while "SELECT
        // 1; -- fim" passes. The ';' itself is not copied.
        if (depoisDoFim) {
            if (!c.isSpace())
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" deve ter um único comando de consulta.").arg(fonte));
            continue;
        }
        if (c == u';') {
            depoisDoFim = true;
            continue;
        }
        // The first word outside quotes and comments decides the kind of statement, checked after
        // the loop.
        if (primeiraPalavra.isEmpty() && c.isLetter()) {
            qsizetype j = i;
            while (j < n && Identificador(sql[j]))
                ++j;
            primeiraPalavra = sql.mid(i, j - i).toUpper();
            copiarAte(j);
            continue;
        }
        // A parameter is a ':' followed by a letter or '_' and not preceded by ':'; it may carry
        // one dotted part, e.g. ":Paciente.Ordem" records "Paciente.Ordem" and writes '?'.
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
            saida += u'?';
            i = j - 1;
            continue;
        }
        // Copies both colons together, so the second is never read as the start of a parameter.
        if (c == u':' && i + 1 < n && sql[i + 1] == u':') {   // PostgreSQL cast
            saida += QLatin1String("::");
            ++i;
            continue;
        }
        saida += c;
    }
    // A statement with no word at all, or one starting with any other word such as UPDATE, is
    // refused.
    if (primeiraPalavra != u"SELECT" && primeiraPalavra != u"WITH")
        throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" só pode consultar dados (SELECT).").arg(fonte));
    p.Sql = saida;
    return p;
}

std::unique_ptr<TConexao> AbrirConexaoSomenteLeitura(TConexao& conexao)
{
    // The report's queries run on this clone, set up by the dialect's read-only session commands,
    // not on the caller's connection.
    auto leitura = conexao.Clonar();
    for (const QString& comando : leitura->Dialeto().ComandosSomenteLeitura())
        leitura->ExecutarSessao(comando);
    return leitura;
}

TDadosRelatorio::TDadosRelatorio(TConexao& conexao, const TModeloRelatorio& modelo, QHash<QString, QVariant> parametros)
    : FConexao(conexao), FModelo(modelo), FParametros(std::move(parametros))
{
}

TDadosRelatorio::~TDadosRelatorio()
{
    // Undoes the read transaction begun in Abrir while the connection is still up.
    if (FLeitura && FLeitura->Conectado())
        QSqlQuery(FLeitura->Db()).exec(QStringLiteral("ROLLBACK"));
}

const TDialeto& TDadosRelatorio::Dialeto() const { return FConexao.Dialeto(); }

void TDadosRelatorio::Abrir()
{
    try {
        FLeitura = AbrirConexaoSomenteLeitura(FConexao);
        // Every source then runs inside the transaction this command starts.
        FLeitura->Executar(FLeitura->Dialeto().ComandoIniciarLeitura());
    } catch (const TErroBanco& e) {
        throw TErroRelatorio(QStringLiteral("Não foi possível abrir os dados do relatório: ") + e.Mensagem());
    }
    // Only sources without a master are read here, in template order and keyed by lowercase name,
    // so a :Fonte.Campo reference must name a source listed earlier.
    for (const TFonteRelatorio& fonte : FModelo.Fontes)
        if (fonte.Mestre.isEmpty())
            FTabelas.insert(fonte.Nome.toLower(), Executar(fonte, -1));
}

const TTabelaRelatorio* TDadosRelatorio::Tabela(const QString& fonte) const
{
    // Case-insensitive lookup; nullptr for detail sources and unknown names.
    auto it = FTabelas.constFind(fonte.toLower());
    return it == FTabelas.cend() ? nullptr : &it.value();
}

const TTabelaRelatorio& TDadosRelatorio::Detalhe(const QString& fonte, int linhaMestre)
{
    // Cached per detail source and master row index: the first call for a row runs the query, and
    // later calls return the stored table.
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
    const TSqlPreparado p = PrepararSqlFonte(fonte.Nome, fonte.Sql, FConexao.Dialeto());
    QSqlQuery q(FLeitura->Db());
    q.setForwardOnly(true);
    // Always prepared: one statement, values never pasted into the text.
    if (!q.prepare(p.Sql))
        throw TErroRelatorio(QStringLiteral("Erro na fonte de dados \"%1\": %2").arg(fonte.Nome, q.lastError().text()));
    // Referencias follow the order of the '?' markers, so addBindValue order matches them.
    for (const QString& ref : p.Referencias) {
        const qsizetype ponto = ref.indexOf(u'.');
        if (ponto < 0) {
            // The name is lowercased before lookup, so only lowercase keys in FParametros can
            // match.
            auto it = FParametros.constFind(ref.toLower());
            if (it == FParametros.cend())
                throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" usa o parâmetro \"%2\", que o relatório não define.").arg(fonte.Nome, ref));
            q.addBindValue(FConexao.Dialeto().ParaBanco(it.value()));
            continue;
        }
        // :Fonte.Campo: the current row of the master (or the first row of another source).
        const QString nomeFonte = ref.left(ponto);
        // Only sources without a master, already read by Abrir, can be found here.
        const TTabelaRelatorio* t = Tabela(nomeFonte);
        if (!t)
            throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" usa \"%2\", mas a fonte \"%3\" não foi lida antes dela.").arg(fonte.Nome, ref, nomeFonte));
        const int coluna = t->Coluna(ref.mid(ponto + 1));
        if (coluna < 0)
            throw TErroRelatorio(QStringLiteral("A fonte de dados \"%1\" usa o campo inexistente \"%2\".").arg(fonte.Nome, ref));
        // For the source's own master the row is linhaMestre; any other source gives row 0. An
        // out-of-range row, e.g. an empty table or -1, binds a null value.
        const int linha = (!fonte.Mestre.isEmpty() && fonte.Mestre.compare(nomeFonte, Qt::CaseInsensitive) == 0) ? linhaMestre : 0;
        q.addBindValue(linha >= 0 && linha < t->Linhas.size() ? t->Linhas[linha][coluna] : QVariant());
    }
    FLeitura->ContarComando();
    if (!q.exec())
        throw TErroRelatorio(QStringLiteral("Erro na fonte de dados \"%1\": %2").arg(fonte.Nome, q.lastError().text()));
    TTabelaRelatorio t;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        t.Colunas << r.fieldName(i);
        t.Indices.insert(r.fieldName(i).toLower(), i);   // first of equal names wins below
    }
    // A second pass from last to first overwrites the entries, so for repeated names the lowest
    // index wins; e.g. columns "id, ID" map "id" to 0.
    for (int i = r.count() - 1; i >= 0; --i)
        t.Indices.insert(r.fieldName(i).toLower(), i);
    const int colunas = r.count();
    // Each row copies every column into a vector sized to the record while the forward-only query
    // advances.
    while (q.next()) {
        QVector<QVariant> linha(colunas);
        for (int i = 0; i < colunas; ++i)
            linha[i] = q.value(i);
        t.Linhas.append(std::move(linha));
    }
    return t;
}
