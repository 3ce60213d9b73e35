/*
 * A table model over a forward-only query. Carregar takes ownership of the query, records column
 * names and types, and reads a first batch; views then pull further batches through
 * canFetchMore/fetchMore. The query is released as soon as it runs out, which is how Completo and
 * the "N+" total tell that rows remain. Display text comes from the optional formatter or from
 * Texto. A write callback enables editing: setData converts the typed text, hands it to the
 * callback and keeps the value only when the write succeeded.
 */
#include "uResultado.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

TModeloResultado::TModeloResultado(QObject* pai) : QAbstractTableModel(pai) {}

void TModeloResultado::Soltar()
{
    // The interruption runs only while a query is still open, that is, while rows remain unread; a
    // fully read result has already dropped its query.
    if (FConsulta && FInterromper)
        FInterromper();
    FConsulta.reset();
}

void TModeloResultado::Limpar()
{
    beginResetModel();
    Soltar();
    FColunas.clear();
    FTipos.clear();
    FLinhas.clear();
    // Both the edit and the format callbacks are dropped, so until they are set again the next
    // result is read-only and shows plain text.
    FGravar = nullptr;
    FFormatar = nullptr;
    FReiniciando = true;
    endResetModel();
    FReiniciando = false;
}

void TModeloResultado::Carregar(std::unique_ptr<QSqlQuery> consulta)
{
    beginResetModel();
    Soltar();
    FConsulta = std::move(consulta);
    FColunas.clear();
    FTipos.clear();
    FLinhas.clear();
    // Column types come from the record before any row is read; the alignment and the edit
    // conversions rely on them.
    const QSqlRecord r = FConsulta->record();
    for (int i = 0; i < r.count(); ++i) {
        FColunas << r.fieldName(i);
        FTipos << r.field(i).metaType();
    }
    FReiniciando = true;   // views reacting to the reset must not insert rows inside it
    endResetModel();
    FReiniciando = false;
    Buscar(Lote);
}

void TModeloResultado::Buscar(int quantos)
{
    // Views may ask for more while rows are being inserted.
    if (!FConsulta || FBuscando || FReiniciando)
        return;
    FBuscando = true;
    QVector<QVector<QVariant>> novas;
    novas.reserve(quantos);
    const int n = FColunas.size();
    bool fim = false;
    while (novas.size() < quantos) {
        if (!FConsulta->next()) {
            fim = true;
            break;
        }
        QVector<QVariant> linha(n);
        for (int c = 0; c < n; ++c)
            linha[c] = FConsulta->value(c);
        novas.append(std::move(linha));
    }
    if (fim)
        FConsulta.reset();   // frees the connection for the next statement
    if (!novas.isEmpty()) {
        // One insert notice per batch; with 500 rows held and 200 new, rows 500 to 699 are
        // announced.
        beginInsertRows({}, FLinhas.size(), FLinhas.size() + novas.size() - 1);
        FLinhas.append(std::move(novas));
        endInsertRows();
    }
    FBuscando = false;
    // Emitted even for an empty batch, so listeners also learn that the query has ended.
    emit Lido();
}

bool TModeloResultado::LerTudo(const std::function<bool(qlonglong)>& progresso)
{
    while (FConsulta) {
        // Reads in batches of 5000 until Buscar drops the query; progress gets the cumulative
        // count and can stop early, which leaves the rest for later fetches.
        Buscar(5000);
        if (progresso && !progresso(FLinhas.size()))
            return false;
    }
    return true;
}

QString TModeloResultado::TextoTotal() const
{
    // Gives "500+" after the first batch of a longer result and "120" once a 120-row result is
    // exhausted.
    return QString::number(FLinhas.size()) + (FConsulta ? QStringLiteral("+") : QString());
}

int TModeloResultado::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(FLinhas.size());
}

int TModeloResultado::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : int(FColunas.size());
}

QString TModeloResultado::Texto(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        // Binary values show only their size, never their bytes.
        return QStringLiteral("(binário, %1 bytes)").arg(v.toByteArray().size());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString TModeloResultado::TextoCelula(int coluna, const QVariant& valor) const
{
    if (FFormatar)
        if (const auto t = FFormatar(coluna, valor))
            return *t;
    return Texto(valor);
}

QVariant TModeloResultado::data(const QModelIndex& i, int papel) const
{
    if (!i.isValid() || i.row() >= FLinhas.size() || i.column() >= FColunas.size())
        return {};
    const QVariant& v = FLinhas.at(i.row()).at(i.column());
    switch (papel) {
    case Qt::DisplayRole:
        return TextoCelula(i.column(), v);
    case Qt::EditRole:
        // The editor opens on the shown text, so the comparison in setData finds an unchanged
        // cell; binary cells give no edit value.
        return v.metaType().id() == QMetaType::QByteArray ? QVariant() : QVariant(TextoCelula(i.column(), v));
    case Qt::ToolTipRole:
        return v.isNull() ? QStringLiteral("NULL") : QVariant();
    case Qt::TextAlignmentRole: {
        const int t = FTipos.value(i.column()).id();
        const bool numero = t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double
                            || t == QMetaType::UInt || t == QMetaType::ULongLong;
        return numero ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    default:
        return {};
    }
}

QVariant TModeloResultado::headerData(int secao, Qt::Orientation o, int papel) const
{
    if (papel != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return FColunas.value(secao);
    // Vertical headers number the rows from 1.
    return secao + 1;
}

bool TModeloResultado::canFetchMore(const QModelIndex& pai) const
{
    return !pai.isValid() && FConsulta != nullptr && !FReiniciando;
}

void TModeloResultado::fetchMore(const QModelIndex& pai)
{
    if (!pai.isValid())
        Buscar(Lote);
}

Qt::ItemFlags TModeloResultado::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    // Editable only while a write callback is set, and never in binary columns.
    if (FGravar && i.isValid() && FTipos.value(i.column()).id() != QMetaType::QByteArray)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TModeloResultado::setData(const QModelIndex& i, const QVariant& valor, int papel)
{
    if (!FGravar || papel != Qt::EditRole || !i.isValid())
        return false;
    const QVariant antes = FLinhas.at(i.row()).at(i.column());
    QString texto = valor.toString();
    // Text that still matches the shown text is not written, so leaving an editor without changes
    // sends no UPDATE.
    if (texto == TextoCelula(i.column(), antes))
        return false;
    // An emptied cell of a column that is not text becomes NULL.
    const int tipo = FTipos.value(i.column()).id();
    QVariant novo = texto;
    if (texto.isEmpty() && tipo != QMetaType::QString) {
        novo = QVariant();
    } else if (tipo == QMetaType::QDate || tipo == QMetaType::QDateTime) {
        // Typed as shown (dd/mm/yyyy); sent as a date so no server date style is involved.
        const QDateTime dt = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QDate d = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) {
            FErro = QStringLiteral("Data inválida: ") + texto;
            emit ErroGravacao(FErro);
            return false;
        }
        novo = tipo == QMetaType::QDate ? QVariant(d) : QVariant(dt.isValid() ? dt : QDateTime(d, QTime(0, 0)));
    }
    FErro.clear();
    // The callback may rewrite novo into the stored form, and that form, not the typed text, is
    // kept in the row.
    if (!FGravar(i.row(), i.column(), novo, FErro)) {
        emit ErroGravacao(FErro);
        return false;
    }
    FLinhas[i.row()][i.column()] = novo;
    emit dataChanged(i, i);
    return true;
}
