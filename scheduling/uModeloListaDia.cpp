/*
 * Serves one day list to a Qt grid as a read-only table. The constructor fixes the column fields
 * and their titles for the list kind, DefinirLinhas replaces the rows with a full reset, and
 * data() turns a cell into its field name through FCampos before Texto formats it. The helpers map
 * bookings to rows and columns to field names, so the screen can act by field rather than by
 * column position. Colours and strike-out come from CorCelula and Riscada, not from model roles.
 */
#include "uModeloListaDia.h"

TModeloListaDia::TModeloListaDia(TLista lista, QObject* parent) : QAbstractTableModel(parent), FLista(lista)
{
    // Both lists hold the same ten fields and only Convênio moves: it is last in the normal list
    // and right after Retorno in the priority list. FCampos and FTitulos must stay index-aligned,
    // because headerData reads a title by the same section that data() uses to pick a field.
    if (lista == TLista::Normal) {
        FCampos = {QStringLiteral("Status"), QStringLiteral("Posicao"), QStringLiteral("Atendimento"),
                   QStringLiteral("Paciente"), QStringLiteral("Retorno"), QStringLiteral("Cortesia"),
                   QStringLiteral("Procedimento"), QStringLiteral("Fone"), QStringLiteral("Whatsapp"),
                   QStringLiteral("Nome_Convenio")};
        // The Status column has no title; its cells hold a single space and carry meaning only
        // through CorCelula.
        FTitulos = {QString(), QStringLiteral("Posição"), QStringLiteral("Atendimento"), QStringLiteral("Paciente"),
                    QStringLiteral("Retorno"), QStringLiteral("Cortesia"), QStringLiteral("Procedimento"),
                    QStringLiteral("Fone"), QStringLiteral("Whatsapp"), QStringLiteral("Convênio")};
    } else {
        FCampos = {QStringLiteral("Status"), QStringLiteral("Posicao"), QStringLiteral("Atendimento"),
                   QStringLiteral("Paciente"), QStringLiteral("Retorno"), QStringLiteral("Nome_Convenio"),
                   QStringLiteral("Cortesia"), QStringLiteral("Procedimento"), QStringLiteral("Fone"),
                   QStringLiteral("Whatsapp")};
        FTitulos = {QString(), QStringLiteral("Posição"), QStringLiteral("Atendimento"), QStringLiteral("Paciente"),
                    QStringLiteral("Retorno"), QStringLiteral("Convênio"), QStringLiteral("Cortesia"),
                    QStringLiteral("Procedimento"), QStringLiteral("Fone"), QStringLiteral("Whatsapp")};
    }
}

void TModeloListaDia::DefinirLinhas(const QList<TLinhaAtendimento>& linhas)
{
    // A full reset makes attached views drop every row and re-read, so selections from the
    // previous list do not survive.
    beginResetModel();
    FLinhas = linhas;
    endResetModel();
}

QList<int> TModeloListaDia::Atendimentos() const
{
    QList<int> ordens;
    ordens.reserve(FLinhas.size());
    for (const TLinhaAtendimento& l : FLinhas)
        ordens.append(l.Atendimento);
    return ordens;
}

int TModeloListaDia::LinhaDe(int atendimento) const
{
    // Linear scan where the first match wins, so a booking listed twice reports its first row.
    for (int i = 0; i < FLinhas.size(); ++i)
        if (FLinhas.at(i).Atendimento == atendimento)
            return i;
    return -1;
}

QString TModeloListaDia::Campo(int coluna) const
{
    // Out-of-range columns, including the -1 that ColunaDe gives, yield an empty field name
    // instead of failing in at().
    return coluna >= 0 && coluna < FCampos.size() ? FCampos.at(coluna) : QString();
}

int TModeloListaDia::ColunaDe(const QString& campo) const
{
    // Gives -1 when the field is not one of this list's columns.
    return int(FCampos.indexOf(campo));
}

QString TModeloListaDia::CorCelula(const TLinhaAtendimento& l, const QString& campo)
{
    if (campo == u"Status") {
        // Finished is tested first, so a row with start 08:00:00 and end 08:20:00 is green, not
        // orange; with no start time the cell keeps the row's colour.
        if (!l.Hora_Fim.isEmpty())
            return QStringLiteral("#008000");
        if (!l.Hora_Inicio.isEmpty())
            return QStringLiteral("#FFAD5B");
        return {};
    }
    if (campo == u"Retorno")
        return l.Retorno ? QStringLiteral("#B0B000") : QStringLiteral("#808080");
    if (campo == u"Cortesia")
        return l.Cortesia ? QStringLiteral("#5B5BFF") : QStringLiteral("#808080");
    if (campo == u"Procedimento")
        return l.Procedimento ? QStringLiteral("#E80074") : QStringLiteral("#808080");
    return {};
}

int TModeloListaDia::rowCount(const QModelIndex& parent) const
{
    // In a flat table only the invisible root has rows and columns.
    return parent.isValid() ? 0 : int(FLinhas.size());
}

int TModeloListaDia::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(FCampos.size());
}

QString TModeloListaDia::Texto(const TLinhaAtendimento& l, const QString& campo) const
{
    if (campo == u"Status")
        return QStringLiteral(" ");
    if (campo == u"Posicao")
        return l.Posicao ? QString::number(*l.Posicao) : QString();
    if (campo == u"Atendimento")
        return QString::number(l.Atendimento);
    if (campo == u"Paciente")
        return l.Paciente;
    if (campo == u"Retorno")
        return TLinhaAtendimento::SimNao(l.Retorno);
    if (campo == u"Cortesia")
        return TLinhaAtendimento::SimNao(l.Cortesia);
    if (campo == u"Procedimento")
        return TLinhaAtendimento::SimNao(l.Procedimento);
    if (campo == u"Fone")
        return l.Fone;
    if (campo == u"Whatsapp")
        return l.Whatsapp;
    if (campo == u"Nome_Convenio")
        return l.Nome_Convenio;
    return {};
}

QVariant TModeloListaDia::data(const QModelIndex& index, int role) const
{
    // Both bounds are checked before at(), which needs a valid index.
    if (!index.isValid() || index.row() >= FLinhas.size() || index.column() >= FCampos.size())
        return {};
    // Only display text is served; any other role returns an invalid QVariant.
    if (role != Qt::DisplayRole)
        return {};
    return Texto(FLinhas.at(index.row()), FCampos.at(index.column()));
}

QVariant TModeloListaDia::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and out-of-range sections fall back to the base class
    // defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= FTitulos.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return FTitulos.at(section);
}
