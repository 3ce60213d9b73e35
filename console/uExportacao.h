#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class TModeloResultado;
class TDialetoConsole;

// Rows to export, read one at a time so a large result never sits whole in memory.
class TFonteLinhas {
public:
    virtual ~TFonteLinhas() = default;
    virtual QStringList Colunas() const = 0;
    virtual bool Proxima(QVector<QVariant>& linha) = 0;
};

// The rows a result model holds (it must have read them all).
class TFonteModelo final : public TFonteLinhas {
public:
    explicit TFonteModelo(const TModeloResultado& modelo) : FModelo(modelo) {}
    QStringList Colunas() const override;
    bool Proxima(QVector<QVariant>& linha) override;
private:
    const TModeloResultado& FModelo;
    int FLinha = 0;
};

// Rows a screen already holds.
class TFonteLista final : public TFonteLinhas {
public:
    TFonteLista(QStringList colunas, QList<QVector<QVariant>> linhas)
        : FColunas(std::move(colunas)), FLinhas(std::move(linhas)) {}
    QStringList Colunas() const override { return FColunas; }
    bool Proxima(QVector<QVariant>& linha) override
    {
        if (FLinha >= FLinhas.size())
            return false;
        linha = FLinhas.at(FLinha++);
        return true;
    }
private:
    QStringList FColunas;
    QList<QVector<QVariant>> FLinhas;
    qsizetype FLinha = 0;
};

// The rows of an open forward-only query.
class TFonteConsulta final : public TFonteLinhas {
public:
    explicit TFonteConsulta(QSqlQuery& consulta);
    QStringList Colunas() const override { return FColunas; }
    bool Proxima(QVector<QVariant>& linha) override;
private:
    QSqlQuery& FConsulta;
    QStringList FColunas;
};

struct TResultadoExportacao {
    bool Ok = false;
    bool Cancelado = false;
    QString Erro;
    QString Arquivo;
    qlonglong Linhas = 0;
};

// Gets the rows written so far; returns false to cancel (the unfinished file is removed).
using TProgressoExportacao = std::function<bool(qlonglong)>;

namespace Exportacao {

// The export files of a command tab, in the data root: tabs 1 and 3 share the names
// ending in 1, tabs 2 and 4 those ending in 2.
QString ArquivoTexto(const QString& raiz, int aba);
QString ArquivoInsert(const QString& raiz, int aba);
QString ArquivoPlanilha(const QString& raiz, int aba);

// One line per row: each value's text followed by the delimiter, the line's last
// delimiter dropped; with a width > 0 each value is padded with spaces to it instead.
TResultadoExportacao Texto(TFonteLinhas& fonte, const QString& arquivo, const QString& delimitador, int largura,
                           const TProgressoExportacao& progresso = {});

// One INSERT INTO tabela (columns) VALUES (literals); per row; names and literals
// written by the engine's dialect.
TResultadoExportacao Inserts(TFonteLinhas& fonte, const QString& arquivo, const QString& tabelaCitada,
                             const TDialetoConsole& dialeto, const TProgressoExportacao& progresso = {});

// Turns a column's stored value into the program's form before it is written (money
// as TMoeda, date-times as QDateTime).
using TNormalizarValor = std::function<QVariant(int coluna, const QVariant& valor)>;

// An .xlsx workbook: titles in row 1, values from row 2, numbers as numbers, money as
// numbers with a currency format, dates as dates, column widths fitted to the first rows.
TResultadoExportacao Planilha(TFonteLinhas& fonte, const QString& arquivo,
                              const TProgressoExportacao& progresso = {}, const TNormalizarValor& normalizar = {});

// Opens a spreadsheet with the desktop's program for it; false when there is none.
bool AbrirPlanilha(const QString& arquivo);

} // namespace Exportacao
