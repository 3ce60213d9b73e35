#pragma once

#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QAbstractTableModel>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>

class TConexao;
class TConsulta;

// One column of a search grid: the field read from the query, its title and how it shows.
struct TColunaGrade {
    enum class TTipo { Texto, Inteiro, Moeda, Data, DataHora, Hora, SimNao, Status };
    QString Campo;
    QString Titulo;
    TTipo Tipo = TTipo::Texto;
    int Largura = 0;   // 0: fit the contents
    int Digitos = 0;   // whole numbers shown with at least this many digits ("0501")
};

// Every column at least as wide as its title (with room for the sort arrow) and, except
// those in `soTitulo`, as the contents of the rows on screen up to `maximo` pixels (before
// the grid is shown: as many rows as its height holds); never narrowed. Measuring only
// what shows keeps a fill of thousands of rows as cheap as one of twenty.
void AjustarColunas(QTableView* grade, int maximo = 320, const QList<int>& soTitulo = {});

// The rows of a search grid: one typed value per cell, the text made when shown.
// Cheaper than an item per cell when a search returns thousands of rows.
class TModeloGrade : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void DefinirColunas(const QList<TColunaGrade>& colunas);
    // Replaces every row; `ordens` holds each row's key. Rows are removed and inserted
    // (never a reset), so the header keeps the user's column layout.
    void Substituir(QList<QVariantList> linhas, QList<int> ordens);
    // Adds rows after the last one (a batch read in the background).
    void Acrescentar(QList<QVariantList> linhas, QList<int> ordens);

    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(FLinhas.size()); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(FColunas.size()); }
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;

private:
    QList<TColunaGrade> FColunas;
    QList<QVariantList> FLinhas;
    QList<int> FOrdens;
};

// The search grids of the registry screens: rows copied from a query into an
// in-memory model, sorted by a title click (ascending, then descending), painted
// with alternate tints, the status cell green/red and the selected text blue,
// and the column layout kept per user in a .cfg file.
class TGrade : public QObject {
    Q_OBJECT
public:
    // Each row keeps its record's Ordem in this role of its first cell.
    static constexpr int PapelOrdem = Qt::UserRole + 1;
    // The raw value of a cell (for sorting numbers and dates correctly).
    static constexpr int PapelValor = Qt::UserRole + 2;

    // Rows shown at once by PreencherEmLotes; the rest follows in batches of LoteFundo.
    static constexpr int PrimeiroLote = 1000;
    static constexpr int LoteFundo = 2000;

    TGrade(QTableView* grade, QObject* parent = nullptr);
    ~TGrade() override;

    void DefinirColunas(const QList<TColunaGrade>& colunas);
    // Replaces the rows with the query's; the query must be executed already.
    // `campoOrdem` names the key column kept with each row (empty: none).
    int Preencher(TConsulta& consulta, const QString& campoOrdem = QStringLiteral("Ordem"));
    // For searches that may return tens of thousands of rows: runs `sql` on a connection of
    // the grid's own (a copy of `conexao`, opened on first use, so the open result never
    // shares the program's connection), shows the first PrimeiroLote rows now and reads the
    // rest in batches between events; Completo() says when every row is in. Returns the rows
    // shown now. Throws TErroBanco.
    int PreencherEmLotes(TConexao& conexao, const QString& sql, const QVariantMap& params,
                         const QString& campoOrdem = QStringLiteral("Ordem"));
    // Rows of the last search still to be read.
    bool Lendo() const { return FAberta != nullptr; }
    // Reads what is left of the last search now.
    void LerTudo();
    void Limpar();
    int Linhas() const;
    // The row under the cursor, in model terms (-1 when none).
    int LinhaAtual() const;
    int OrdemDaLinha(int linha) const;
    QString Texto(int linha, const QString& campo) const;
    QVariant Valor(int linha, const QString& campo) const;
    // Sum of a whole-number column (money in its raw units) over the rows shown.
    qlonglong Soma(const QString& campo) const;
    // Keys of every row in the order shown.
    QList<int> Ordens() const;
    // Client-side filter on one column (contains, case-insensitive); empty shows all.
    void Filtrar(const QString& campo, const QString& texto);

    // Keeps the column layout in `arquivo`: loaded now, saved when columns move or sort.
    void PersistirLayout(const QString& arquivo);

    // Fills the grid with values already typed as its columns say (for rows that do not
    // come from one query).
    void PreencherValores(QList<QVariantList> linhas, QList<int> ordens);
    TModeloGrade* Modelo() const { return FModelo; }
    QSortFilterProxyModel* Proxy() const { return FProxy; }
    QTableView* Visao() const { return FGrade; }

signals:
    // Every row of the last PreencherEmLotes is in the grid (also when it stopped on an error,
    // after saying so through `Erro`).
    void Completo(int linhas);
    void Erro(const QString& mensagem);

private:
    void SalvarLayout();
    int Coluna(const QString& campo) const;
    QList<int> ColunasComLargura() const;
    void Ajustar();
    void Mostrar(QList<QVariantList> linhas, QList<int> ordens);
    // Reads up to `maximo` rows of the open search into the grid; false at its end.
    bool LerLote(int maximo);
    void Encerrar();

    QTableView* FGrade;
    TModeloGrade* FModelo;
    QSortFilterProxyModel* FProxy;
    QList<TColunaGrade> FColunas;
    QString FArquivoLayout;
    bool FLayoutDoUsuario = false;   // widths read from the user's file: not fitted again
    QSet<int> FArrastadas;           // columns whose width the user dragged: kept
    bool FAjustando = false;
    bool FAjustePendente = false;
    // The search being read in batches, on the grid's own connection (declared first:
    // the open result goes before its connection).
    std::unique_ptr<TConexao> FLeitura;
    std::unique_ptr<TConsulta> FAberta;
    QList<int> FIndicesAbertos;
    int FIndiceOrdemAberto = -1;
};

// Paints the registry grids: alternate rows, the status cell, the selected row's text.
class TPintorGrade : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Column that holds the 'Sim'/'Não' inactive text (-1: none).
    int ColunaStatus = -1;
};
