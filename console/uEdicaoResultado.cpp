#include "uEdicaoResultado.h"

#include "uSqlTexto.h"
#include "platform/db/uErroBanco.h"
#include "platform/db/uPreparada.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace SqlTexto;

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
        if (j < t.size()) {
            const QString seguinte = t[j].Texto.toUpper();
            if (seguinte != u"WHERE" && seguinte != u"ORDER" && seguinte != u"LIMIT")
                return {};
        }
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
    for (const QString& t : sessao.Dialeto().Tabelas(sessao.Manutencao(), *sessao.Base()))
        if (t.compare(tabela, Qt::CaseInsensitive) == 0)
            real = t;
    if (real.isEmpty())
        return falha(QStringLiteral("Tabela não encontrada: ") + tabela);
    const QStringList chave = sessao.Dialeto().ChavePrimaria(sessao.Manutencao(), *sessao.Base(), real);
    if (chave.isEmpty())
        return falha(QStringLiteral("A tabela não tem chave primária."));
    TEdicaoResultado e;
    for (const QString& c : chave) {
        int pos = -1;
        for (int i = 0; i < colunas.size(); ++i)
            if (colunas.at(i).compare(c, Qt::CaseInsensitive) == 0)
                pos = i;
        if (pos < 0)
            return falha(QStringLiteral("O resultado deve trazer a coluna ") + c + QStringLiteral("."));
        e.FChave << pos;
    }
    e.FSessao = &sessao;
    e.FTabela = real;
    e.FColunas = colunas;
    return e;
}

void TEdicaoResultado::Gravar(const QVector<QVariant>& linha, int coluna, const QVariant& valor) const
{
    const TDialetoConsole& d = FSessao->Dialeto();
    QStringList condicoes;
    QVariantList valores{valor};
    for (int pos : FChave) {
        condicoes << TDialetoConsole::Citar(FColunas.at(pos)) + QStringLiteral(" = ?");
        valores << linha.at(pos);
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                            .arg(d.Tabela(*FSessao->Base(), FTabela), TDialetoConsole::Citar(FColunas.at(coluna)),
                                 condicoes.join(QStringLiteral(" AND ")));
    QSqlQuery q(FSessao->Manutencao());
    ExecutarPreparada(q, sql, valores);
    if (q.numRowsAffected() != 1)
        throw TErroBanco(QStringLiteral("Registro não encontrado para alteração."));
}
