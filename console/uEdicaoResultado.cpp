/*
 * Decides whether a console SELECT's result can be edited in place and writes single-cell changes
 * back to the table. TabelaDoSelect accepts only a plain one-table SELECT. Preparar then checks
 * that the table exists in the selected base, that it has a primary key, and that every key column
 * appears unaltered in the result, and stores the session address, table, result columns, origins
 * and key positions. Gravar uses that state to build an UPDATE of one column, filtered by the
 * row's key values, and throws unless exactly one row changes. The session given to Preparar must
 * outlive the returned object, since only its address is kept.
 */
#include "uEdicaoResultado.h"

#include "uSqlTexto.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uPreparada.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace SqlTexto;

// For example, "SELECT * FROM s.Tab t WHERE x = 1" gives Tab. Several statements, a non-SELECT,
// joins, GROUP BY, UNION, or anything other than WHERE, ORDER or LIMIT after the table all give
// empty.
QString TEdicaoResultado::TabelaDoSelect(const QString& sql)
{
    const QStringList comandos = Dividir(sql);
    if (comandos.size() != 1)
        return {};
    const auto lidos = Tokens(comandos.first());
    if (!lidos)
        return {};
    QList<TToken> t;
    for (const TToken& k : *lidos)
        if (k.Tipo != TTipoToken::Espaco && k.Tipo != TTipoToken::Comentario)
            t << k;
    if (t.isEmpty() || t.first().Texto.compare(u"SELECT", Qt::CaseInsensitive) != 0)
        return {};
    // FROM at the outer level, followed by one name (maybe schema.name) and then
    // nothing but WHERE / ORDER BY / LIMIT.
    int nivel = 0;
    for (qsizetype i = 1; i < t.size(); ++i) {
        if (t[i].Texto == u"(")
            ++nivel;
        else if (t[i].Texto == u")")
            --nivel;
        // Only the first outer-level FROM is examined, because every path below returns.
        if (nivel != 0 || t[i].Texto.compare(u"FROM", Qt::CaseInsensitive) != 0)
            continue;
        auto nome = [](const TToken& k) {
            QString s = k.Texto;
            if (k.Tipo == TTipoToken::Identificador)
                s = s.mid(1, s.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            return s;
        };
        qsizetype j = i + 1;
        if (j >= t.size() || (t[j].Tipo != TTipoToken::Palavra && t[j].Tipo != TTipoToken::Identificador))
            return {};
        QString tabela = nome(t[j]);
        ++j;
        while (j + 1 < t.size() && t[j].Texto == u".") {
            tabela = nome(t[j + 1]);   // the last part names the table
            j += 2;
        }
        // An alias: "FROM tabela t", "FROM tabela AS t".
        if (j < t.size() && t[j].Texto.compare(u"AS", Qt::CaseInsensitive) == 0)
            ++j;
        // One alias word is skipped unless it is a keyword.
        if (j < t.size() && (t[j].Tipo == TTipoToken::Palavra || t[j].Tipo == TTipoToken::Identificador)) {
            const QString p = t[j].Texto.toUpper();
            if (p != u"WHERE" && p != u"ORDER" && p != u"LIMIT" && p != u"JOIN" && p != u"INNER" && p != u"LEFT"
                && p != u"RIGHT" && p != u"FULL" && p != u"CROSS" && p != u"GROUP" && p != u"UNION")
                ++j;
        }
        // After the table and alias, the next token must be WHERE, ORDER or LIMIT, so "FROM a, b"
        // is refused.
        if (j < t.size()) {
            const QString seguinte = t[j].Texto.toUpper();
            if (seguinte != u"WHERE" && seguinte != u"ORDER" && seguinte != u"LIMIT")
                return {};
        }
        // The rest of the statement is scanned without regard to depth, so a JOIN, UNION or GROUP
        // anywhere after WHERE, even inside a subquery, also refuses.
        for (qsizetype k = j; k < t.size(); ++k) {
            const QString p = t[k].Texto.toUpper();
            if (p == u"JOIN" || p == u"UNION" || p == u"GROUP")
                return {};
        }
        return tabela;
    }
    return {};
}

std::optional<TEdicaoResultado> TEdicaoResultado::Preparar(TSessaoConsole& sessao, const QString& sql,
                                                           const QStringList& colunas, QString* motivo)
{
    auto falha = [&](const QString& m) -> std::optional<TEdicaoResultado> {
        if (motivo)
            *motivo = m;
        return std::nullopt;
    };
    if (!sessao.Base())
        return falha(QStringLiteral("Selecione uma base!"));
    const QString tabela = TabelaDoSelect(sql);
    if (tabela.isEmpty())
        return falha(QStringLiteral("Para alteração o comando deve ler uma única tabela."));
    QString real;
    // Takes the dialect's own spelling of the table. If several names match ignoring case, the
    // last one wins.
    for (const QString& t : sessao.Dialeto().Tabelas(sessao.Manutencao(), *sessao.Base()))
        if (t.compare(tabela, Qt::CaseInsensitive) == 0)
            real = t;
    if (real.isEmpty())
        return falha(QStringLiteral("Tabela não encontrada: ") + tabela);
    const QStringList chave = sessao.Dialeto().ChavePrimaria(sessao.Manutencao(), *sessao.Base(), real);
    if (chave.isEmpty())
        return falha(QStringLiteral("A tabela não tem chave primária."));
    // OrigensEstritas gives all-empty origins when Analisar cannot read the statement, which then
    // fails the key check below.
    const TAnaliseSelect analise = ColunasConsole::Analisar(sql);
    if (analise.Distinto)
        return falha(QStringLiteral("Para alteração o comando não pode usar DISTINCT."));
    const QStringList origens = ColunasConsole::OrigensEstritas(
        analise, real, colunas, sessao.Dialeto().Colunas(sessao.Manutencao(), *sessao.Base(), real));
    TEdicaoResultado e;
    for (const QString& c : chave) {
        // The key as stored: a result column that merely carries its name finds no row.
        int pos = -1;
        // If several result columns read the same key column unaltered, the last one wins.
        for (int i = 0; i < origens.size(); ++i)
            if (origens.at(i).compare(c, Qt::CaseInsensitive) == 0)
                pos = i;
        if (pos < 0)
            return falha(QStringLiteral("O resultado deve trazer a coluna ") + c + QStringLiteral(" sem alteração."));
        // FChave holds result positions in primary-key order.
        e.FChave << pos;
    }
    e.FSessao = &sessao;
    e.FTabela = real;
    e.FColunas = colunas;
    e.FOrigens = origens;
    return e;
}

void TEdicaoResultado::Gravar(const QVector<QVariant>& linha, int coluna, QVariant& valor) const
{
    // QStringList::value gives an empty string for an out-of-range column, which is refused like
    // an expression.
    const QString origem = FOrigens.value(coluna);
    if (origem.isEmpty())
        throw TErroBanco(QStringLiteral("A coluna ") + FColunas.value(coluna)
                         + QStringLiteral(" não é uma coluna da tabela sem alteração: use um comando UPDATE."));
    const TDialetoConsole& d = FSessao->Dialeto();
    const TTipoColunaConsole tipo = ColunasConsole::TipoNoCatalogo(FTabela, origem);
    QVariant gravar = valor;
    // Money and date-time values are reread as if typed: a QDateTime is formatted first, parsed by
    // LerDigitado, then converted by ParaBanco.
    if (tipo != TTipoColunaConsole::Outro && !valor.isNull()) {
        // Typed as the grid shows it ("1.500,00", "10/01/2025"), stored as the program stores it.
        const QString texto = valor.metaType().id() == QMetaType::QDateTime
            ? valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            : valor.toString();
        QString erro;
        const auto lido = ColunasConsole::LerDigitado(texto, tipo, &erro);
        if (!lido)
            throw TErroBanco(erro);
        gravar = FSessao->DialetoDados().ParaBanco(*lido);
    }
    QStringList condicoes;
    // The new value binds to the first ?, and the key values follow in FChave order, matching the
    // placeholders' order in the SQL.
    QVariantList valores{gravar};
    for (int pos : FChave) {
        condicoes << TDialetoConsole::Citar(FOrigens.at(pos)) + QStringLiteral(" = ?");
        valores << linha.at(pos);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                            .arg(d.Tabela(*FSessao->Base(), FTabela), TDialetoConsole::Citar(origem),
                                 condicoes.join(QStringLiteral(" AND ")));
    QSqlQuery q(FSessao->Manutencao());
    ExecutarPreparada(q, sql, valores);
    // Both zero rows (the key no longer matches) and several rows throw.
    if (q.numRowsAffected() != 1)
        throw TErroBanco(QStringLiteral("Registro não encontrado para alteração."));
    // The caller's valor receives the converted value only after the update succeeds.
    valor = gravar;
}
