#pragma once

#include <QAbstractTableModel>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// The rows of a statement's result, read from its open forward-only query only as
// the view asks for them (canFetchMore/fetchMore): a result of a million rows shows
// its first rows at once and is never read ahead of the scroll bar.
class TModeloResultado : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Lote = 500;

    explicit TModeloResultado(QObject* pai = nullptr);

    // Takes the open query and reads its first rows.
    void Carregar(std::unique_ptr<QSqlQuery> consulta);
    // Closes the result (and with it the query holding the connection).
    void Limpar();
    // Called before a result still being read is dropped, to stop the server sending the
    // rest (the driver would otherwise read it all to free the connection).
    void DefinirInterrupcao(std::function<void()> interromper) { FInterromper = std::move(interromper); }

    bool Completo() const { return !FConsulta; }
    bool Vazio() const { return FColunas.isEmpty(); }
    const QStringList& Colunas() const { return FColunas; }
    QMetaType TipoColuna(int coluna) const { return FTipos.value(coluna); }
    const QVector<QVariant>& Linha(int linha) const { return FLinhas.at(linha); }
    // Reads what is left; `progresso` gets the rows read so far and returns false to stop.
    bool LerTudo(const std::function<bool(qlonglong)>& progresso = {});
    // "N" or "N+" while rows remain unread.
    QString TextoTotal() const;

    // Tab 4: a cell edit is handed to `gravar` (row, column, new value, which it turns
    // into what was stored; false and the message when the database refused) and kept
    // only when it was written.
    using TGravar = std::function<bool(int, int, QVariant&, QString&)>;
    void DefinirEdicao(TGravar gravar) { FGravar = std::move(gravar); }
    // How a column's values show when not as plain text (money, dates the engine keeps
    // as numbers or text): the text, or nullopt for the plain one. Cleared by Limpar().
    using TFormatar = std::function<std::optional<QString>(int coluna, const QVariant& valor)>;
    void DefinirFormato(TFormatar formatar) { FFormatar = std::move(formatar); }
    // The text a cell of that column shows.
    QString TextoCelula(int coluna, const QVariant& valor) const;
    bool Editavel() const { return bool(FGravar); }
    QString UltimoErro() const { return FErro; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;

    // The text a cell shows (and text exports write).
    static QString Texto(const QVariant& valor);

signals:
    void ErroGravacao(const QString& mensagem);
    // A batch was read (the total and "more to come" may have changed).
    void Lido();

private:
    void Buscar(int quantos);
    void Soltar();

    std::unique_ptr<QSqlQuery> FConsulta;
    QStringList FColunas;
    QVector<QMetaType> FTipos;
    QVector<QVector<QVariant>> FLinhas;
    TGravar FGravar;
    TFormatar FFormatar;
    std::function<void()> FInterromper;
    QString FErro;
    bool FBuscando = false;
    bool FReiniciando = false;
};
