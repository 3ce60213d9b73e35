#include "uConsulta.h"

#include "uErroBanco.h"

#include <QSqlError>

TConsulta::TConsulta(TConexao& conexao, const QString& sql)
    : FConexao(conexao), FSql(sql)
{
    FRetornando = sql.contains(QStringLiteral("RETURNING"), Qt::CaseInsensitive)
        && !sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

TConsulta::TConsulta(TConsulta&& outra) noexcept
    : FConexao(outra.FConexao), FPreparada(outra.FPreparada), FGeracao(outra.FGeracao), FSql(std::move(outra.FSql)),
      FQuery(std::move(outra.FQuery)), FValores(std::move(outra.FValores)), FRetornando(outra.FRetornando),
      FColunas(std::move(outra.FColunas)), FLinhas(std::move(outra.FLinhas)), FLinha(outra.FLinha)
{
    outra.FPreparada = false;   // the statement goes back to the cache once, from here
}

TConsulta::~TConsulta()
{
    Devolver();
}

void TConsulta::Devolver()
{
    if (FPreparada)
        FConexao.DevolverPreparada(FSql, FQuery, FGeracao);
    FPreparada = false;
}

// What the user is told when the server is away: reads and writes differ.
bool TConsulta::Escrita() const
{
    if (FRetornando || FConexao.ProfundidadeTransacao() > 0)
        return true;
    const QString inicio = FSql.trimmed().left(7).toUpper();
    return inicio.startsWith(QLatin1String("INSERT")) || inicio.startsWith(QLatin1String("UPDATE"))
        || inicio.startsWith(QLatin1String("DELETE")) || inicio.startsWith(QLatin1String("MERGE"));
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

// Placeholders (":nome") of a statement, outside quoted texts.
static QStringList Marcadores(const QString& sql)
{
    QStringList nomes;
    QChar aspas;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            aspas = c;
        } else if (c == u':' && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')
                   && (i == 0 || (sql.at(i - 1) != u':' && !sql.at(i - 1).isLetterOrNumber()))) {
            qsizetype fim = i + 1;
            while (fim < sql.size() && (sql.at(fim).isLetterOrNumber() || sql.at(fim) == u'_'))
                ++fim;
            nomes << sql.mid(i, fim - i);
            i = fim - 1;
        }
    }
    return nomes;
}

TConsulta& TConsulta::Executar()
{
    // A placeholder left without a value would silently become NULL.
    for (const QString& marcador : Marcadores(FSql))
        if (!FValores.contains(marcador))
            throw TErroBanco(QStringLiteral("Parâmetro sem valor: ") + marcador);
    const bool escrita = Escrita();
    const bool foraDeTransacao = FConexao.ProfundidadeTransacao() == 0;
    bool repetir = !escrita && foraDeTransacao;
    bool repreparar = foraDeTransacao;
    for (;;) {
        FConexao.Garantir(escrita);
        FConexao.ContarComando();
        try {
            if (Rodar())
                break;
            const QSqlError erro = FQuery.lastError();
            // A statement that failed is not kept.
            const bool reaproveitada = FPreparada;
            FPreparada = false;
            FQuery = QSqlQuery();
            // PostgreSQL refuses a kept statement whose columns changed under it (a
            // table altered since): prepared again, once.
            if (reaproveitada && repreparar && erro.nativeErrorCode() == u"0A000") {
                repreparar = false;
                continue;
            }
            FConexao.Falhou(erro, escrita);
        } catch (const TErroSemConexao&) {
            // A read on a connection the server closed (a restart while idle) runs
            // again at once on a new one.
            if (!repetir || !FConexao.Reconectar())
                throw;
            repetir = false;
        }
    }
    FColunas.clear();
    const QSqlRecord registro = FQuery.record();
    for (int i = registro.count() - 1; i >= 0; --i)   // the first of two equal names wins
        FColunas.insert(registro.fieldName(i).toLower(), i);
    if (FRetornando) {
        FLinhas.clear();
        FLinha = -1;
        while (FQuery.next())
            FLinhas.append(FQuery.record());
        FQuery.finish();
    }
    return *this;
}

bool TConsulta::Rodar()
{
    // Without values the text runs as it is (one round trip; PostgreSQL cannot
    // prepare DDL), and such texts are not kept.
    if (FValores.isEmpty()) {
        Devolver();
        FQuery = QSqlQuery(FConexao.Db());
        FQuery.setForwardOnly(true);
        return FQuery.exec(FSql);
    }
    if (!FPreparada || FGeracao != FConexao.Geracao()) {
        FPreparada = false;
        FQuery = FConexao.TomarPreparada(FSql, Escrita());
        FPreparada = true;
        FGeracao = FConexao.Geracao();
    }
    const TDialeto& dialeto = FConexao.Dialeto();
    for (auto it = FValores.cbegin(); it != FValores.cend(); ++it)
        FQuery.bindValue(it.key(), dialeto.ParaBanco(it.value()));
    return FQuery.exec();
}

int TConsulta::Coluna(const QString& nome) const
{
    // Names are compared without case: PostgreSQL folds them to lower case.
    const auto it = FColunas.constFind(nome.toLower());
    if (it == FColunas.cend())
        throw TErroBanco(QStringLiteral("Coluna não encontrada: ") + nome);
    return it.value();
}

QVariant TConsulta::Valor(const QString& coluna) const
{
    const int i = Coluna(coluna);
    return FRetornando ? Registro().value(i) : FQuery.value(i);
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
