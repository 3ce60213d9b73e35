/*
 * Reads a single SELECT at token level to learn which column each list item reads and which tables
 * and aliases follow FROM and JOIN, then uses the catalogue to tell money and date-time columns
 * from the rest. Analisar builds the TAnaliseSelect that OrigensEstritas and Tipos consume, and
 * Tipos picks one kind per result column through TipoNoCatalogo. Normalizar and Texto turn stored
 * values into TMoeda or QDateTime and grid text through a TDialeto, and LerDigitado goes the other
 * way, from typed text to a value. Anything the parser cannot follow leaves Lida false, so callers
 * fall back to Outro or to empty origins.
 */
#include "uColunasConsole.h"

#include "uSqlTexto.h"
#include "platform/db/uDialeto.h"
#include "schema/uCatalogo.h"

#include <QDateTime>

using namespace SqlTexto;

namespace {

QString Nome(const TToken& k)
{
    // Identificador tokens keep their surrounding double quotes, so the first and last characters
    // are cut and doubled quotes are collapsed: "a""b" becomes a"b.
    if (k.Tipo == TTipoToken::Identificador)
        return k.Texto.mid(1, k.Texto.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return k.Texto;
}

bool EhNome(const TToken& k)
{
    // These keywords can start an expression, so a Palavra token matching one is not a name. For
    // example, "SELECT NULL x" is not read as column NULL with alias x.
    static const QStringList reservadas{u"NULL"_qs,  u"TRUE"_qs,  u"FALSE"_qs, u"CASE"_qs,   u"SELECT"_qs,
                                        u"DISTINCT"_qs, u"CURRENT_DATE"_qs, u"CURRENT_TIMESTAMP"_qs,
                                        u"CURRENT_TIME"_qs, u"NOT"_qs, u"EXISTS"_qs};
    if (k.Tipo == TTipoToken::Identificador)
        return true;
    return k.Tipo == TTipoToken::Palavra && !reservadas.contains(k.Texto.toUpper());
}

// Compares the token's whole text with the keyword, ignoring case.
bool E(const TToken& k, const char* palavra) { return k.Texto.compare(QLatin1String(palavra), Qt::CaseInsensitive) == 0; }

// One item of the list: "*", "t.*", "col", "t.col", each maybe followed by [AS] alias.
TItemSelect Item(const QList<TToken>& t)
{
    TItemSelect i;
    if (t.isEmpty())
        return i;
    // The alias is stripped first. "F.Valor AS V" has five tokens and becomes three, "Nome N"
    // becomes one, and "Ordem + 1 AS x" becomes three tokens that fit no shape below.
    qsizetype n = t.size();
    // Drop a trailing alias: "... AS x" or "col x".
    if (n >= 3 && E(t[n - 2], "AS") && EhNome(t[n - 1]))
        n -= 2;
    else if (n == 2 && EhNome(t[0]) && EhNome(t[1]))
        n = 1;
    else if (n == 4 && EhNome(t[0]) && t[1].Texto == u"." && EhNome(t[2]) && EhNome(t[3]))
        n = 3;
    // Only these four shapes yield a column or star. Anything else leaves Coluna empty and Estrela
    // false, which marks the item as an expression.
    if (n == 1 && t[0].Texto == u"*") {
        i.Estrela = true;
    } else if (n == 1 && EhNome(t[0])) {
        i.Coluna = Nome(t[0]);
    } else if (n == 3 && EhNome(t[0]) && t[1].Texto == u"." && t[2].Texto == u"*") {
        i.Estrela = true;
        i.Qualificador = Nome(t[0]);
    } else if (n == 3 && EhNome(t[0]) && t[1].Texto == u"." && EhNome(t[2])) {
        i.Qualificador = Nome(t[0]);
        i.Coluna = Nome(t[2]);
    }
    return i;
}

// The main catalogue is searched before the image catalogue. The first case-insensitive name match
// wins, and the pointer refers to that catalogue's own entry.
const TTabelaCatalogo* TabelaCatalogo(const QString& nome)
{
    for (const TTabelaCatalogo& t : CatalogoPrincipal())
        if (t.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    for (const TTabelaCatalogo& t : CatalogoImagens())
        if (t.Nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

namespace ColunasConsole {

TAnaliseSelect Analisar(const QString& sql)
{
    TAnaliseSelect a;
    // Text that splits into no command or into several leaves Lida false.
    const QStringList comandos = Dividir(sql);
    if (comandos.size() != 1)
        return a;
    const auto lidos = Tokens(comandos.first());
    if (!lidos)
        return a;
    // Whitespace and comments are dropped so that the neighbour checks below (t[i - 1], t[j + 1])
    // see only meaningful tokens.
    QList<TToken> t;
    for (const TToken& k : *lidos)
        if (k.Tipo != TTipoToken::Espaco && k.Tipo != TTipoToken::Comentario)
            t << k;
    if (t.isEmpty() || !E(t.first(), "SELECT"))
        return a;
    qsizetype i = 1;
    // ALL is consumed like DISTINCT but leaves Distinto false.
    if (i < t.size() && (E(t[i], "DISTINCT") || E(t[i], "ALL"))) {
        a.Distinto = E(t[i], "DISTINCT");
        ++i;
    }
    // The list: items split at commas of the outer level, up to the outer FROM.
    int nivel = 0;
    QList<TToken> atual;
    bool achouFrom = false;
    // Parenthesis depth keeps commas and FROM inside calls or subqueries from ending an item. For
    // example, "SELECT f(a, b), c FROM t" gives two items.
    for (; i < t.size(); ++i) {
        const TToken& k = t[i];
        if (k.Texto == u"(")
            ++nivel;
        else if (k.Texto == u")")
            --nivel;
        if (nivel == 0 && E(k, "FROM")) {
            achouFrom = true;
            break;
        }
        if (nivel == 0 && k.Texto == u",") {
            a.Itens << Item(atual);
            atual.clear();
            continue;
        }
        atual << k;
    }
    // The last item is pushed after the loop, so "SELECT FROM t" still yields one empty item,
    // which reads as an expression.
    a.Itens << Item(atual);
    // Without an outer FROM the items are kept, but Lida stays false.
    if (!achouFrom)
        return a;
    // Tables after FROM, commas and JOIN at the outer level, each maybe with an alias.
    nivel = 0;
    // The starting ++i skips the FROM token itself, so t[i - 1] below is always valid.
    for (++i; i < t.size(); ++i) {
        if (t[i].Texto == u"(")
            ++nivel;
        else if (t[i].Texto == u")")
            --nivel;
        if (nivel != 0)
            continue;
        static const QStringList fim{u"WHERE"_qs, u"ORDER"_qs, u"GROUP"_qs, u"HAVING"_qs, u"LIMIT"_qs, u"UNION"_qs};
        if (fim.contains(t[i].Texto.toUpper()))
            break;
        // A name counts as a table only right after FROM, JOIN or an outer comma. Names after ON,
        // or inside parentheses, are skipped.
        const bool inicio = E(t[i - 1], "FROM") || E(t[i - 1], "JOIN") || (t[i - 1].Texto == u"," && nivel == 0);
        if (!inicio || !EhNome(t[i]))
            continue;
        QString tabela = Nome(t[i]);
        qsizetype j = i + 1;
        // Schema prefixes are walked so that "main.Tab" registers Tab.
        while (j + 1 < t.size() && t[j].Texto == u"." && EhNome(t[j + 1])) {
            tabela = Nome(t[j + 1]);   // the last part names the table
            j += 2;
        }
        // The table is also keyed by its own lower-case name, so "Tab.col" still resolves when the
        // table has an alias.
        a.Tabelas.insert(tabela.toLower(), tabela);
        if (j < t.size() && E(t[j], "AS"))
            ++j;
        static const QStringList seguem{u"WHERE"_qs, u"JOIN"_qs, u"INNER"_qs, u"LEFT"_qs, u"RIGHT"_qs, u"FULL"_qs,
                                        u"CROSS"_qs, u"ON"_qs, u"ORDER"_qs, u"GROUP"_qs, u"LIMIT"_qs, u"UNION"_qs,
                                        u"HAVING"_qs, u"OFFSET"_qs};
        // "FROM Tab t" adds t -> Tab. A following keyword such as LEFT, ON or WHERE is not taken
        // as an alias.
        if (j < t.size() && EhNome(t[j]) && !seguem.contains(t[j].Texto.toUpper()))
            a.Tabelas.insert(Nome(t[j]).toLower(), tabela);
        // Setting i to j - 1 makes the loop's ++i resume just after the table and its alias.
        i = j - 1;
    }
    // Lida is set even when no table was recorded, for example when FROM is followed by a
    // subquery.
    a.Lida = true;
    return a;
}

TTipoColunaConsole TipoNoCatalogo(const QString& tabela, const QString& coluna)
{
    const TTabelaCatalogo* t = TabelaCatalogo(tabela);
    if (!t)
        return TTipoColunaConsole::Outro;
    for (const auto& [nome, definicao] : t->Colunas) {
        if (nome.compare(coluna, Qt::CaseInsensitive) != 0)
            continue;
        // Only the first word of the definition decides, so "MONEY NOT NULL" gives Moeda. An
        // unknown table, an unknown column or any other type gives Outro.
        const QString tipo = definicao.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (tipo == u"MONEY")
            return TTipoColunaConsole::Moeda;
        if (tipo == u"DATETIME" || tipo == u"DATE")
            return TTipoColunaConsole::DataHora;
        return TTipoColunaConsole::Outro;
    }
    return TTipoColunaConsole::Outro;
}

QStringList OrigensEstritas(const TAnaliseSelect& a, const QString& tabela, const QStringList& colunasResultado,
                            const QStringList& colunasDaTabela)
{
    // Holds one string per result column. An empty string means the column is not read unaltered
    // from the table.
    QStringList origens(colunasResultado.size());
    // Unreadable statements and DISTINCT results get all-empty origins.
    if (!a.Lida || a.Distinto)
        return origens;
    // Returns the table's own spelling of a column name, or empty when the table has no such
    // column.
    auto real = [&](const QString& c) {
        for (const QString& r : colunasDaTabela)
            if (r.compare(c, Qt::CaseInsensitive) == 0)
                return r;
        return QString();
    };
    // An unqualified item is taken as belonging to the table. A qualifier must map through Tabelas
    // to the same table name.
    auto daTabela = [&](const QString& qualificador) {
        return qualificador.isEmpty() || a.Tabelas.value(qualificador.toLower()).compare(tabela, Qt::CaseInsensitive) == 0;
    };
    // "SELECT *" alone: the result's columns are the table's own.
    if (a.Itens.size() == 1 && a.Itens.first().Estrela && daTabela(a.Itens.first().Qualificador)) {
        // Each result name is matched against the table's columns, so a name the table lacks stays
        // empty.
        for (int i = 0; i < colunasResultado.size(); ++i)
            origens[i] = real(colunasResultado.at(i));
        return origens;
    }
    if (a.Itens.size() != colunasResultado.size())
        return origens;   // a "*" among other items: positions cannot be told
    for (int i = 0; i < a.Itens.size(); ++i) {
        const TItemSelect& item = a.Itens.at(i);
        // Because Coluna holds the source column, "Nome AS N" gives origin Nome. Star items and
        // expressions stay empty.
        if (!item.Estrela && !item.Coluna.isEmpty() && daTabela(item.Qualificador))
            origens[i] = real(item.Coluna);
    }
    return origens;
}

QList<TTipoColunaConsole> Tipos(const QString& sql, const QStringList& colunasResultado)
{
    // Every column starts as Outro, which is also the answer for an unreadable statement.
    QList<TTipoColunaConsole> tipos(colunasResultado.size(), TTipoColunaConsole::Outro);
    const TAnaliseSelect a = Analisar(sql);
    if (!a.Lida)
        return tipos;
    // Positions line up only when the list has as many items as the result has columns. Otherwise
    // each column is looked up by its result name.
    const bool posicional = a.Itens.size() == colunasResultado.size();
    for (int i = 0; i < colunasResultado.size(); ++i) {
        QString tabela;
        QString coluna = colunasResultado.at(i);
        // An unqualified item keeps tabela empty and goes to the search below under its source
        // column name.
        if (posicional && !a.Itens.at(i).Estrela && !a.Itens.at(i).Coluna.isEmpty()) {
            coluna = a.Itens.at(i).Coluna;
            if (!a.Itens.at(i).Qualificador.isEmpty())
                tabela = a.Tabelas.value(a.Itens.at(i).Qualificador.toLower());
        }
        // A qualifier missing from Tabelas also leaves tabela empty and falls through to the
        // search.
        if (!tabela.isEmpty()) {
            tipos[i] = TipoNoCatalogo(tabela, coluna);
            continue;
        }
        // The one kind the statement's tables give that name.
        QList<TTipoColunaConsole> achados;
        QStringList vistas;
        // Tabelas lists a table once under its name and once per alias, so vistas skips repeats.
        // Tables absent from the catalogue are skipped.
        for (const QString& t : a.Tabelas) {
            if (vistas.contains(t, Qt::CaseInsensitive) || !TabelaCatalogo(t))
                continue;
            vistas << t;
            const TTabelaCatalogo* c = TabelaCatalogo(t);
            for (const auto& col : c->Colunas)
                if (col.first.compare(coluna, Qt::CaseInsensitive) == 0)
                    achados << TipoNoCatalogo(t, coluna);
        }
        // A kind is set only when every matching table agrees. Two tables whose Data is DATETIME
        // give DataHora, but one MONEY and one TEXT leave Outro.
        if (!achados.isEmpty() && achados.count(achados.first()) == achados.size())
            tipos[i] = achados.first();
    }
    return tipos;
}

QVariant Normalizar(const QVariant& valor, TTipoColunaConsole tipo, const TDialeto& dialeto)
{
    // Null passes through unchanged for every kind.
    if (valor.isNull())
        return valor;
    switch (tipo) {
    case TTipoColunaConsole::Moeda: {
        const int id = valor.metaType().id();
        // Integer and double values are read as money directly. Text is read only when
        // TMoeda::DeDecimal accepts it; otherwise the value is returned as it came.
        const bool numero = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Double
                            || id == QMetaType::UInt || id == QMetaType::ULongLong;
        if (numero || TMoeda::DeDecimal(valor.toString()))
            return QVariant::fromValue(dialeto.LerMoeda(valor));
        return valor;
    }
    case TTipoColunaConsole::DataHora: {
        // When the dialect yields no valid date-time, the original value is returned.
        const QDateTime dt = dialeto.LerDataHora(valor);
        return dt.isValid() ? QVariant(dt) : valor;
    }
    case TTipoColunaConsole::Outro:
        break;
    }
    return valor;
}

std::optional<QString> Texto(const QVariant& valor, TTipoColunaConsole tipo, const TDialeto& dialeto)
{
    // Outro and null give nullopt, so the grid shows its plain text.
    if (tipo == TTipoColunaConsole::Outro || valor.isNull())
        return std::nullopt;
    const QVariant v = Normalizar(valor, tipo, dialeto);
    // A value that Normalizar could not convert keeps its original type and ends in nullopt.
    if (v.metaType() == QMetaType::fromType<TMoeda>())
        return v.value<TMoeda>().Formatar();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return std::nullopt;
}

std::optional<QVariant> LerDigitado(const QString& texto, TTipoColunaConsole tipo, QString* erro)
{
    // Blank or whitespace-only text is NULL for every kind.
    if (texto.trimmed().isEmpty())
        return QVariant();
    if (tipo == TTipoColunaConsole::Moeda) {
        if (const auto m = TMoeda::DeTexto(texto))
            return QVariant::fromValue(*m);
        // erro is optional. When it is given, it receives the reason followed by the typed text in
        // parentheses.
        if (erro)
            *erro = TMoeda::MensagemInvalido() + QStringLiteral(" (") + texto + u')';
        return std::nullopt;
    }
    if (tipo == TTipoColunaConsole::DataHora) {
        const QString t = texto.trimmed();
        // Formats are tried longest first. "10/01/2025" fails the first two and reads with time
        // 00:00.
        for (const char* formato : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(formato));
            if (dt.isValid())
                return QVariant(dt);
        }
        if (erro)
            *erro = QStringLiteral("Data inválida: ") + texto;
        return std::nullopt;
    }
    // Any other kind keeps the text exactly as typed, without trimming.
    return QVariant(texto);
}

} // namespace ColunasConsole
