#include "uConsulta.h"

#include "uErroBanco.h"

#include <QSqlError>

TConsulta::TConsulta(TConexao& conexao, const QString& sql)
    : FConexao(conexao), FSql(sql), FQuery(conexao.Db())
{
    FQuery.setForwardOnly(true);
    FRetornando = sql.contains(QStringLiteral("RETURNING"), Qt::CaseInsensitive)
        && !sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

bool TConsulta::Proximo()
{
    if (!FRetornando)
        return FQuery.next();
    if (FLinha + 1 >= FLinhas.size())
        return false;
    ++FLinha;
    return true;
}

QSqlRecord TConsulta::Registro() const
{
    if (FRetornando)
        return FLinha >= 0 && FLinha < FLinhas.size() ? FLinhas.at(FLinha) : QSqlRecord();
    return FQuery.record();
}

QVariant TConsulta::Valor(int indice) const
{
    return FRetornando ? Registro().value(indice) : FQuery.value(indice);
}

TConsulta& TConsulta::Param(const QString& nome, const QVariant& valor)
{
    FValores.insert(nome.startsWith(QLatin1Char(':')) ? nome : QLatin1Char(':') + nome, valor);
    return *this;
}

TConsulta& TConsulta::Params(const QVariantMap& valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        Param(it.key(), it.value());
    return *this;
}

TConsulta& TConsulta::Executar()
{
    if (!FConexao.Conectado())
        throw TErroBanco(QStringLiteral("Sem conexão com o banco de dados."));
    FConexao.ContarComando();
    // Without values the text runs as it is: PostgreSQL cannot prepare DDL.
    bool ok = false;
    if (FValores.isEmpty()) {
        ok = FQuery.exec(FSql);
    } else {
        if (!FQuery.prepare(FSql))
            throw TErroBanco(FQuery.lastError().text());
        const TDialeto& dialeto = FConexao.Dialeto();
        for (auto it = FValores.cbegin(); it != FValores.cend(); ++it)
            FQuery.bindValue(it.key(), dialeto.ParaBanco(it.value()));
        ok = FQuery.exec();
    }
    if (!ok)
        throw TErroBanco(FQuery.lastError().text());
    if (FRetornando) {
        FLinhas.clear();
        FLinha = -1;
        while (FQuery.next())
            FLinhas.append(FQuery.record());
        FQuery.finish();
    }
    return *this;
}

QVariant TConsulta::Valor(const QString& coluna) const
{
    const QSqlRecord r = Registro();
    const int i = r.indexOf(coluna);   // ignores case: PostgreSQL folds names to lower case
    if (i < 0)
        throw TErroBanco(QStringLiteral("Coluna não encontrada: ") + coluna);
    return FRetornando ? r.value(i) : FQuery.value(i);
}

QString TConsulta::Texto(const QString& coluna) const
{
    const QVariant v = Valor(coluna);
    return v.isNull() ? QString() : v.toString();
}

TMoeda TConsulta::Moeda(const QString& coluna) const { return FConexao.Dialeto().LerMoeda(Valor(coluna)); }
QDateTime TConsulta::DataHora(const QString& coluna) const { return FConexao.Dialeto().LerDataHora(Valor(coluna)); }
QDate TConsulta::Data(const QString& coluna) const { return FConexao.Dialeto().LerData(Valor(coluna)); }
QTime TConsulta::Hora(const QString& coluna) const { return FConexao.Dialeto().LerHora(Valor(coluna)); }
