#include "uGrade.h"

#include "platform/db/uConsulta.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

TGrade::TGrade(QTableView* grade, QObject* parent)
    : QObject(parent), FGrade(grade), FModelo(new QStandardItemModel(this)), FProxy(new QSortFilterProxyModel(this))
{
    FProxy->setSourceModel(FModelo);
    FProxy->setSortRole(PapelValor);
    FProxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    FGrade->setModel(FProxy);
    FGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setSortingEnabled(true);
    FGrade->horizontalHeader()->setSectionsMovable(true);
    FGrade->horizontalHeader()->setSortIndicatorShown(true);
    FGrade->verticalHeader()->setDefaultSectionSize(22);
    FGrade->verticalHeader()->hide();
    FGrade->setItemDelegate(new TPintorGrade(FGrade));
    // Nothing sorted until the user clicks a title.
    FGrade->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void TGrade::DefinirColunas(const QList<TColunaGrade>& colunas)
{
    FColunas = colunas;
    FModelo->clear();
    FModelo->setColumnCount(colunas.size());
    auto* pintor = static_cast<TPintorGrade*>(FGrade->itemDelegate());
    pintor->ColunaStatus = -1;
    for (int i = 0; i < colunas.size(); ++i) {
        FModelo->setHeaderData(i, Qt::Horizontal, colunas[i].Titulo);
        if (colunas[i].Tipo == TColunaGrade::TTipo::Status)
            pintor->ColunaStatus = i;
    }
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas[i].Largura > 0)
            FGrade->setColumnWidth(i, colunas[i].Largura);
}

int TGrade::Coluna(const QString& campo) const
{
    for (int i = 0; i < FColunas.size(); ++i)
        if (FColunas[i].Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// One cell from the raw value of its column, converted by the engine's dialect.
static QStandardItem* Celula(const TColunaGrade& coluna, const QVariant& bruto, const TDialeto& dialeto)
{
    using T = TColunaGrade::TTipo;
    auto* item = new QStandardItem;
    QString texto;
    QVariant valor;
    switch (coluna.Tipo) {
    case T::Inteiro:
        valor = bruto.isNull() ? QVariant() : QVariant(bruto.toLongLong());
        texto = bruto.isNull() ? QString() : QString::number(bruto.toLongLong());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case T::Moeda: {
        const TMoeda m = dialeto.LerMoeda(bruto);
        valor = qlonglong(m.Bruto());
        texto = m.Formatar();
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    case T::Data: {
        const QDate d = dialeto.LerData(bruto);
        valor = d;
        texto = d.toString(QStringLiteral("dd/MM/yyyy"));
        break;
    }
    case T::DataHora: {
        const QDateTime d = dialeto.LerDataHora(bruto);
        valor = d;
        texto = d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        break;
    }
    case T::Hora: {
        const QTime t = dialeto.LerHora(bruto);
        valor = t;
        texto = t.toString(QStringLiteral("HH:mm:ss"));
        break;
    }
    case T::SimNao:
    case T::Status:
        // Queries turn bits into 'Sim'/'Não'; a raw bit is shown the same way.
        texto = bruto.isNull() ? QString() : bruto.toString();
        if (texto == u"0" || texto == u"1")
            texto = texto == u"1" ? QStringLiteral("Sim") : QStringLiteral("Não");
        valor = texto;
        break;
    case T::Texto:
        texto = bruto.isNull() ? QString() : bruto.toString();
        valor = texto;
        break;
    }
    item->setText(texto);
    item->setData(valor, TGrade::PapelValor);
    return item;
}

int TGrade::Preencher(TConsulta& consulta, const QString& campoOrdem)
{
    FGrade->setUpdatesEnabled(false);
    const bool ordenava = FGrade->isSortingEnabled();
    FGrade->setSortingEnabled(false);
    FModelo->removeRows(0, FModelo->rowCount());
    QList<int> indices;
    for (const TColunaGrade& c : FColunas)
        indices << consulta.IndiceColuna(c.Campo);
    const int indiceOrdem = campoOrdem.isEmpty() ? -1 : consulta.IndiceColuna(campoOrdem);
    const TDialeto& dialeto = consulta.Dialeto();
    while (consulta.Proximo()) {
        QList<QStandardItem*> linha;
        linha.reserve(FColunas.size());
        for (int i = 0; i < FColunas.size(); ++i)
            linha << Celula(FColunas[i], consulta.Valor(indices[i]), dialeto);
        if (indiceOrdem >= 0 && !linha.isEmpty())
            linha.first()->setData(consulta.Valor(indiceOrdem).toInt(), PapelOrdem);
        FModelo->appendRow(linha);
    }
    FGrade->setSortingEnabled(ordenava);
    if (FGrade->horizontalHeader()->sortIndicatorSection() < 0)
        FProxy->sort(-1);
    FGrade->setUpdatesEnabled(true);
    if (FProxy->rowCount() > 0)
        FGrade->selectRow(0);
    return FModelo->rowCount();
}

void TGrade::Limpar()
{
    FModelo->removeRows(0, FModelo->rowCount());
}

int TGrade::Linhas() const
{
    return FProxy->rowCount();
}

int TGrade::LinhaAtual() const
{
    const QModelIndex atual = FGrade->currentIndex();
    return atual.isValid() ? atual.row() : -1;
}

int TGrade::OrdemDaLinha(int linha) const
{
    return FProxy->index(linha, 0).data(PapelOrdem).toInt();
}

QString TGrade::Texto(int linha, const QString& campo) const
{
    const int c = Coluna(campo);
    return c < 0 ? QString() : FProxy->index(linha, c).data(Qt::DisplayRole).toString();
}

QVariant TGrade::Valor(int linha, const QString& campo) const
{
    const int c = Coluna(campo);
    return c < 0 ? QVariant() : FProxy->index(linha, c).data(PapelValor);
}

QList<int> TGrade::Ordens() const
{
    QList<int> ordens;
    for (int i = 0; i < FProxy->rowCount(); ++i)
        ordens << OrdemDaLinha(i);
    return ordens;
}

void TGrade::Filtrar(const QString& campo, const QString& texto)
{
    FProxy->setFilterKeyColumn(Coluna(campo));
    FProxy->setFilterRole(Qt::DisplayRole);
    FProxy->setFilterFixedString(texto);
}

void TGrade::PersistirLayout(const QString& arquivo)
{
    FArquivoLayout = arquivo;
    QFile f(arquivo);
    if (f.open(QIODevice::ReadOnly))
        FGrade->horizontalHeader()->restoreState(f.readAll());
    connect(FGrade->horizontalHeader(), &QHeaderView::sectionMoved, this, &TGrade::SalvarLayout);
    connect(FGrade->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TGrade::SalvarLayout);
}

void TGrade::SalvarLayout()
{
    if (FArquivoLayout.isEmpty())
        return;
    QSaveFile f(FArquivoLayout);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(FGrade->horizontalHeader()->saveState());
        f.commit();
    }
}

void TPintorGrade::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opcao(option);
    initStyleOption(&opcao, index);
    QColor fundo = index.row() % 2 == 0 ? QColor(Qt::white) : QColor(0xEE, 0xF3, 0xFA);
    if (index.column() == ColunaStatus) {
        const QString texto = index.data().toString();
        fundo = texto == u"Sim" ? QColor(0xE5, 0x39, 0x35) : QColor(0x43, 0xA0, 0x47);
    }
    painter->fillRect(opcao.rect, fundo);
    const bool selecionada = opcao.state & QStyle::State_Selected;
    opcao.state &= ~QStyle::State_Selected;
    opcao.backgroundBrush = Qt::NoBrush;
    opcao.palette.setColor(QPalette::Text, selecionada ? QColor(Qt::blue) : QColor(Qt::black));
    if (selecionada)
        opcao.font.setBold(true);
    QStyledItemDelegate::paint(painter, opcao, index);
}
