// The agenda window's two day lists: presence, order, cancellation, types, printing.

#include "U_Atendimento.h"
#include "U_AtendimentoInterno.h"

#include "access/U_Usuario.h"
#include "app/uAcao.h"
#include "app/uGerais.h"
#include "app/u_Principal.h"
#include "finance/uCaixa.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "platform/ui/uGrade.h"
#include "registry/U_Paciente.h"
#include "registry/uCorUnidade.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Cells of the day lists painted by field: progress, type colours, cancelled rows.
class TDelegadoListaDia : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only rows of a TModeloListaDia are custom painted; any other model, or a row past the
    // model's rows, gets the default painting.
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override
    {
        const auto* modelo = qobject_cast<const TModeloListaDia*>(indice.model());
        if (!modelo || indice.row() >= modelo->Linhas().size()) {
            QStyledItemDelegate::paint(p, opcao, indice);
            return;
        }
        const TLinhaAtendimento& linha = modelo->Linha(indice.row());
        const QString campo = modelo->Campo(indice.column());
        QColor fundo = (opcao.state & QStyle::State_Selected) ? QColor(0xDC, 0xDF, 0xF1)
                       : (indice.row() % 2 == 0)             ? QColor(0xF4, 0xF5, 0xFB)   // odd record numbers
                                                              : opcao.palette.color(QPalette::Base);
        // Rows the model reports as Riscada are drawn in red with a struck-out font; otherwise the
        // text is black.
        QColor texto = TModeloListaDia::Riscada(linha) ? QColor(Qt::red) : QColor(Qt::black);
        const QString cor = TModeloListaDia::CorCelula(linha, campo);
        // A cell colour from the model replaces the background, and the text turns white so it
        // stays readable. The Status cell is exempt because it draws no text.
        if (!cor.isEmpty()) {
            fundo = QColor(cor);
            if (campo != QLatin1String("Status"))
                texto = Qt::white;
        }
        // Saving and restoring keeps this cell's pen and font from carrying into the next cell
        // painted.
        p->save();
        p->fillRect(opcao.rect, fundo);
        QFont fonte = opcao.font;
        fonte.setStrikeOut(TModeloListaDia::Riscada(linha));
        p->setFont(fonte);
        p->setPen(texto);
        // The progress cell holds no text; striking its blank would draw a dash.
        const QString valor = campo == QLatin1String("Status") ? QString() : indice.data(Qt::DisplayRole).toString();
        // The 3-pixel inset on each side is why elision uses the rect width minus 6.
        p->drawText(opcao.rect.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(fonte).elidedText(valor, Qt::ElideRight, opcao.rect.width() - 6));
        p->restore();
    }
};

// Each column as wide as its title or its widest value, whichever is wider, and the
// patient's name at most 220 pixels: the columns a receptionist reads fit a 1366-pixel
// screen without scrolling sideways (the booking number, "Atendimento", is hidden).
void AjustarLista(QTableView* grade)
{
    // Only day-list models are sized; any other model leaves the widths untouched.
    const auto* modelo = qobject_cast<const TModeloListaDia*>(grade->model());
    if (!modelo)
        return;
    QFont negrito = grade->horizontalHeader()->font();
    negrito.setBold(true);   // the header bolds the titles of the selected row's cells
    const QFontMetrics fm(negrito);
    // The header margin on both sides plus 6 pixels of slack is added to the title width.
    const int folga = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grade) + 6;
    for (int i = 0; i < modelo->columnCount(); ++i) {
        // Hidden columns keep their width, so the hidden booking number is never widened.
        if (grade->isColumnHidden(i))
            continue;
        // The progress column is a fixed 14-pixel strip with no text.
        if (modelo->Campo(i) == u"Status") {
            grade->setColumnWidth(i, 14);
            continue;
        }
        const QString titulo = modelo->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        const int conteudo = static_cast<const QAbstractItemView*>(grade)->sizeHintForColumn(i);
        const int maximo = modelo->Campo(i) == u"Paciente" ? 220 : 150;
        // Example: a title 40 pixels wide plus a folga of 14 gives 54. For Paciente with content
        // 300 wide the result is capped at 220; for another column with content 30 wide it is 54.
        grade->setColumnWidth(i, qMin(qMax(fm.horizontalAdvance(titulo) + folga, conteudo), maximo));
    }
}

} // namespace

// Builds one of the two list panels. The lista argument picks the object-name suffixes, the model
// and the TControlesLista slot that the other methods reach through Controles(lista).
QWidget* TF_Atendimento::MontarLista(TLista lista)
{
    const bool normal = lista == TLista::Normal;
    TControlesLista& c = Controles(lista);
    auto* area = new QWidget(this);
    area->setObjectName(normal ? QStringLiteral("PnlListaNormal") : QStringLiteral("PnlListaPrioridade"));
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    auto* titulo = new QLabel(normal ? QStringLiteral("NORMAL") : QStringLiteral("PRIORIDADE"), area);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    barra->addWidget(titulo);
    barra->addStretch();
    // Appends the list's name, so "ImgSubir" becomes "ImgSubirNormal" or "ImgSubirPrioridade".
    auto nome = [normal](const char* base) {
        return QByteArray(base) + (normal ? "Normal" : "Prioridade");
    };
    auto* subir = Imagem(area, nome("ImgSubir").constData(), QStringLiteral("Mover para cima"), QStringLiteral("▲"));
    auto* descer = Imagem(area, nome("ImgDescer").constData(), QStringLiteral("Mover para baixo"), QStringLiteral("▼"));
    auto* presenca = Imagem(area, nome("ImgPresenca").constData(), QStringLiteral("Registrar Presença"), QStringLiteral("✔ Presença"));
    auto* cancelar = Imagem(area, nome("ImgCancelar").constData(),
                            normal ? QStringLiteral("Cancelar/Desfazer") : QStringLiteral("Cancelar / Desfazer"),
                            QStringLiteral("✖ Cancelar"));
    // Expandir and Restaurar form a pair: Expandir() keeps exactly one of them visible per list.
    c.Expandir = Imagem(area, nome("ImgExpandir").constData(), QStringLiteral("Expandir"));
    c.Restaurar = Imagem(area, nome("ImgRestaurar").constData(), QStringLiteral("Restaurar"));
    c.Restaurar->hide();
    // Each button captures lista by value, so both panels share these handlers and still act on
    // their own list.
    connect(subir, &QToolButton::clicked, this, [this, lista] { Acao([&] { Mover(lista, true); }); });
    connect(descer, &QToolButton::clicked, this, [this, lista] { Acao([&] { Mover(lista, false); }); });
    connect(presenca, &QToolButton::clicked, this, [this, lista] { Acao([&] { RegistrarPresenca(lista); }); });
    connect(cancelar, &QToolButton::clicked, this, [this, lista] { Acao([&] { CancelarDesfazer(lista); }); });
    connect(c.Expandir, &QToolButton::clicked, this, [this, lista] { Expandir(lista, true); });
    connect(c.Restaurar, &QToolButton::clicked, this, [this, lista] { Expandir(lista, false); });
    for (QWidget* w : {static_cast<QWidget*>(subir), static_cast<QWidget*>(descer), static_cast<QWidget*>(presenca),
                       static_cast<QWidget*>(cancelar), static_cast<QWidget*>(c.Expandir), static_cast<QWidget*>(c.Restaurar)})
        barra->addWidget(w);
    v->addLayout(barra);

    // The grid shows the window's shared model for that list, the same object that
    // Carregar_Lista_Atendimentos refills.
    c.Modelo = normal ? FModeloNormal : FModeloPrioridade;
    c.Grade = new QTableView(area);
    c.Grade->setObjectName(normal ? QStringLiteral("DBGridPacientesNormal") : QStringLiteral("DBGridPacientesPrioridade"));
    c.Grade->setModel(c.Modelo);
    c.Grade->setItemDelegate(new TDelegadoListaDia(c.Grade));
    c.Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    c.Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    c.Grade->verticalHeader()->hide();
    c.Grade->verticalHeader()->setDefaultSectionSize(22);
    c.Grade->horizontalHeader()->setStretchLastSection(true);
    // AjustarLista below recomputes every visible column, so these widths are only starting
    // values.
    c.Grade->setColumnWidth(0, 14);
    // The booking number stays in the model because selection is tracked by it (see LinhaAtual),
    // but it is not shown.
    c.Grade->setColumnHidden(c.Modelo->ColunaDe(QStringLiteral("Atendimento")), true);
    c.Grade->setColumnWidth(c.Modelo->ColunaDe(QStringLiteral("Paciente")), 220);
    AjustarLista(c.Grade);
    c.Grade->setContextMenuPolicy(Qt::CustomContextMenu);
    // currentRowChanged covers keyboard moves. clicked covers clicking the row that is already
    // current, which emits no row change but still has to refresh the details.
    connect(c.Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, lista](const QModelIndex& atual) { Acao([&] { SelecionarLinha(lista, atual.row()); }); });
    connect(c.Grade, &QTableView::clicked, this,
            [this, lista](const QModelIndex& i) { Acao([&] { SelecionarLinha(lista, i.row()); }); });
    // Only the normal list opens the patient on double-click. The guard covers a window without a
    // main context and a click below the last row.
    if (normal)
        connect(c.Grade, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
            if (!FContexto.Principal || i.row() < 0 || i.row() >= FModeloNormal->rowCount())
                return;
            AbrirPaciente(TF_Paciente::ModoEditarAgenda, FModeloNormal->Linha(i.row()).Ordem_Paciente);
        });
    // The first entry moves the booking to the other list; both lists pass "Prioridade", which
    // TrocarTipo treats as a switch of list.
    connect(c.Grade, &QTableView::customContextMenuRequested, this, [this, lista](const QPoint& pos) {
        QMenu menu(this);
        const bool ehNormal = lista == TLista::Normal;
        menu.addAction(ehNormal ? QStringLiteral("Transformar em Prioridade") : QStringLiteral("Transformar em Normal"),
                       this, [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Prioridade")); }); });
        menu.addAction(QStringLiteral("Alterar Tipo Retorno"), this,
                       [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Retorno")); }); });
        menu.addAction(QStringLiteral("Alterar Tipo Cortesia"), this,
                       [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Cortesia")); }); });
        menu.addAction(QStringLiteral("Alterar Tipo Procedimento"), this,
                       [this, lista] { Acao([&] { TrocarTipo(lista, QStringLiteral("Procedimento")); }); });
        // The request position is in viewport coordinates, hence mapping from the viewport rather
        // than the grid.
        menu.exec(Controles(lista).Grade->viewport()->mapToGlobal(pos));
    });
    v->addWidget(c.Grade, 1);
    c.Total = new QLabel(QStringLiteral("Total: 0"), area);
    c.Total->setObjectName(normal ? QStringLiteral("LblTotalNormal") : QStringLiteral("LblTotalPrioridade"));
    v->addWidget(c.Total);
    // Area is the whole panel, which Expandir shows or hides.
    c.Area = area;
    return area;
}

// MontarLista has to run for both lists before their Total and Grade pointers are copied into the
// named members below, since they are only created there.
QWidget* TF_Atendimento::MontarListas()
{
    GpBoxPacientesAgendados = Nomear(new QGroupBox(QStringLiteral("Pacientes agendados"), this), "GpBoxPacientesAgendados");
    auto* v = new QVBoxLayout(GpBoxPacientesAgendados);
    auto* barra = new QHBoxLayout;
    ImgOcultarCancelados = Imagem(GpBoxPacientesAgendados, "ImgOcultarCancelados",
                                  QStringLiteral("Ocultar / Exibir atendimento cancelados"), QStringLiteral("Cancelados"));
    ImgOcultarCancelados->setCheckable(true);
    // The button is checkable, but OcultarExibirCancelados also sets the checked state from the
    // flag, so the two cannot drift apart.
    connect(ImgOcultarCancelados, &QToolButton::clicked, this, [this] { Acao([this] { OcultarExibirCancelados(); }); });
    ImgOcultarDetalhes = Imagem(GpBoxPacientesAgendados, "ImgOcultarDetalhes",
                                QStringLiteral("Ocultar / Exibir Detalhes da Consulta"), QStringLiteral("Detalhes"));
    // The details toggle only flips visibility, so it bypasses Acao.
    connect(ImgOcultarDetalhes, &QToolButton::clicked, this, [this] { PnlDetalhes->setVisible(!PnlDetalhes->isVisible()); });
    BtnImpressao = Nomear(new QPushButton(QStringLiteral("    Impressão"), GpBoxPacientesAgendados), "BtnImpressao");
    connect(BtnImpressao, &QPushButton::clicked, this, [this] { Acao([this] { Impressao(); }); });
    barra->addWidget(ImgOcultarCancelados);
    barra->addWidget(ImgOcultarDetalhes);
    barra->addStretch();
    barra->addWidget(BtnImpressao);
    v->addLayout(barra);
    v->addWidget(MontarLista(TLista::Normal), 1);
    v->addWidget(MontarLista(TLista::Prioridade), 1);
    v->addWidget(MontarDetalhes());
    LblTotalNormal = FNormal.Total;
    LblTotalPrioridade = FPrioridade.Total;
    DBGridPacientesNormal = FNormal.Grade;
    DBGridPacientesPrioridade = FPrioridade.Grade;
    return GpBoxPacientesAgendados;
}

// Floating cancellation panel, a child of the window placed over the lists. It stays hidden until
// CancelarDesfazer centres and shows it.
void TF_Atendimento::MontarCancelamento()
{
    PnlCancelarAtendimento = Nomear(new QFrame(this), "PnlCancelarAtendimento");
    PnlCancelarAtendimento->setAutoFillBackground(true);
    PnlCancelarAtendimento->setStyleSheet(QStringLiteral("#PnlCancelarAtendimento{background:white;border:2px solid red;}"));
    auto* v = new QVBoxLayout(PnlCancelarAtendimento);
    v->addWidget(new QLabel(QStringLiteral("Motivo do Cancelamento:"), PnlCancelarAtendimento));
    MmMotivoCancelamento = Nomear(new QPlainTextEdit(PnlCancelarAtendimento), "MmMotivoCancelamento");
    // The window's eventFilter receives this memo's events, including its key presses.
    MmMotivoCancelamento->installEventFilter(this);
    connect(MmMotivoCancelamento, &QPlainTextEdit::textChanged, this, [this] {
        // Upper case, at most 100 characters, as the column holds.
        const QString t = MmMotivoCancelamento->toPlainText();
        // Example: pasting 120 lower-case characters leaves their first 100, in upper case.
        const QString limpo = t.toUpper().left(100);
        if (limpo != t) {
            // The blocker stops the rewrite from re-entering this handler. Because setPlainText
            // puts the cursor back at the start, it is then moved to the end.
            const QSignalBlocker b(MmMotivoCancelamento);
            MmMotivoCancelamento->setPlainText(limpo);
            MmMotivoCancelamento->moveCursor(QTextCursor::End);
        }
    });
    v->addWidget(MmMotivoCancelamento);
    auto* h = new QHBoxLayout;
    ImgConfirmarCancelamento = Imagem(PnlCancelarAtendimento, "ImgConfirmarCancelamento", QStringLiteral("Confirmar ( Enter )"));
    ImgFecharCancelamento = Imagem(PnlCancelarAtendimento, "ImgFecharCancelamento", QStringLiteral("Fechar ( Esc )"));
    connect(ImgConfirmarCancelamento, &QToolButton::clicked, this, [this] { Acao([this] { ConfirmarCancelamento(); }); });
    // Closing discards the panel without any database call, so it skips Acao.
    connect(ImgFecharCancelamento, &QToolButton::clicked, PnlCancelarAtendimento, &QWidget::hide);
    h->addWidget(ImgConfirmarCancelamento);
    h->addWidget(ImgFecharCancelamento);
    v->addLayout(h);
    PnlCancelarAtendimento->resize(360, 170);
    PnlCancelarAtendimento->hide();
}

void TF_Atendimento::MontarImpressao()
{
    PnlImpressao = Nomear(new QFrame(this), "PnlImpressao");
    PnlImpressao->setAutoFillBackground(true);
    PnlImpressao->setStyleSheet(QStringLiteral("#PnlImpressao{background:white;border:2px solid #007EBB;}"));
    auto* v = new QVBoxLayout(PnlImpressao);
    ListBoxImpressao = Nomear(new QListWidget(PnlImpressao), "ListBoxImpressao");
    // The clicked entry's text is the report model name passed on to ImprimirModelo.
    connect(ListBoxImpressao, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Acao([&] { ImprimirModelo(i->text()); }); });
    BtnCancelarImpressao = Nomear(new QPushButton(QStringLiteral("CANCELAR"), PnlImpressao), "BtnCancelarImpressao");
    connect(BtnCancelarImpressao, &QPushButton::clicked, PnlImpressao, &QWidget::hide);
    v->addWidget(ListBoxImpressao);
    v->addWidget(BtnCancelarImpressao);
    PnlImpressao->resize(300, 240);
    PnlImpressao->hide();
}

// After a confirmed pre-consultation the lists and totals reload, and the patient entry fields are
// reset. A Tag of -1 marks that no patient is chosen.
void TF_Atendimento::PreConsultaConfirmada()
{
    Atualizar_Tela();
    CkBoxRetorno->setChecked(false);
    EdtCodPaciente->clear();
    LblNomePaciente->clear();
    LblNomePaciente->setProperty("Tag", -1);
}

void TF_Atendimento::Atualizar_Tela()
{
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
}

void TF_Atendimento::Carregar_Lista_Atendimentos()
{
    // Nothing loads without a valid date and a found professional; the lists keep their previous
    // rows.
    if (!FData.isValid() || !FProfissional.Encontrado())
        return;
    // The selection is copied first because the reload, and any selection signals it causes, can
    // change FAtendimento and FListaAtiva.
    const int selecionado = FAtendimento;
    const TLista ativa = FListaAtiva;
    FModeloNormal->DefinirLinhas(FListas.Carregar(TLista::Normal, FProfissional.Ordem, FData, FOcultarCancelados));
    FModeloPrioridade->DefinirLinhas(FListas.Carregar(TLista::Prioridade, FProfissional.Ordem, FData, FOcultarCancelados));
    AjustarLista(FNormal.Grade);
    AjustarLista(FPrioridade.Grade);
    // Keep the selected booking selected across the reload.
    if (selecionado != -1) {
        TControlesLista& c = Controles(ativa);
        const int linha = c.Modelo->LinhaDe(selecionado);
        if (linha >= 0) {
            // With signals blocked, selectRow does not reach SelecionarLinha a second time; it is
            // called once explicitly after the fields are restored.
            const QSignalBlocker b(c.Grade->selectionModel());
            c.Grade->selectRow(linha);
            FAtendimento = selecionado;
            FListaAtiva = ativa;
            SelecionarLinha(ativa, linha);
        } else {
            // The booking is gone from its list, for example hidden as cancelled, so the selection
            // and details are cleared. With no prior selection nothing here runs.
            LimparSelecao();
        }
    }
}

void TF_Atendimento::Carregar_Totais()
{
    // Unlike the list load this needs only a date; the totals are fetched for FProfissional.Ordem
    // as it stands.
    if (!FData.isValid())
        return;
    const TTotaisDiaListas t = FListas.Totais(FProfissional.Ordem, FData);
    LblTotalNormal->setText(t.Normal.Rodape());
    LblTotalPrioridade->setText(t.Prioridade.Rodape());
    LblAgendados->setText(QString::number(t.Agendados()));
    LblPresentes->setText(QString::number(t.Presentes()));
    // Ends with Status(false), as OcultarExibirCancelados does after its reload.
    Status(false);
}

// Returns the detail panel to the nothing-selected state but leaves PnlDetalhes itself visible or
// hidden as it was.
void TF_Atendimento::EsconderDetalhesSelecao()
{
    ImgEditarPreConsulta->hide();
    ImgMotivoCancelamento->hide();
    CBoxViewConvenio->setEnabled(false);
    CBoxViewFormaRecebimento->setEnabled(false);
    EdtViewValor->setEnabled(false);
    GpBoxViewValor->hide();
    GpBoxViewConvenio->hide();
    GpBoxViewFormaRecebimento->hide();
    for (QLabel* l : {LblRegistradoEm, LblIniciadoEm, LblFinalizadoEm, LblPreConsultaObrigatoria, LblPreConsultaRealizada})
        l->clear();
    MmObservacaoDetalhe->clear();
    MmObservacaoDetalhe->setReadOnly(true);
}

void TF_Atendimento::LimparSelecao()
{
    // With FAtendimento at -1, LinhaAtual returns -1 and Selecionada returns null, so the row
    // actions do nothing.
    FAtendimento = -1;
    EsconderDetalhesSelecao();
    for (TControlesLista* c : {&FNormal, &FPrioridade})
        if (c->Grade) {
            const QSignalBlocker b(c->Grade->selectionModel());
            c->Grade->clearSelection();
            c->Grade->setCurrentIndex(QModelIndex());
        }
}

// The row is found by booking number rather than by grid row, so it is still right after a reload
// or reorder. The result is -1 when the selection belongs to the other list, when nothing is
// selected, or when the booking is no longer in the model.
int TF_Atendimento::LinhaAtual(TLista lista) const
{
    const TControlesLista& c = lista == TLista::Normal ? FNormal : FPrioridade;
    if (FAtendimento != -1 && FListaAtiva == lista)
        return c.Modelo->LinhaDe(FAtendimento);
    return -1;
}

// Returns null when nothing is selected or the selected booking is no longer in its list's model.
const TLinhaAtendimento* TF_Atendimento::Selecionada() const
{
    if (FAtendimento == -1)
        return nullptr;
    const TModeloListaDia* m = FListaAtiva == TLista::Normal ? FModeloNormal : FModeloPrioridade;
    const int linha = m->LinhaDe(FAtendimento);
    return linha >= 0 ? &m->Linha(linha) : nullptr;
}

void TF_Atendimento::SelecionarLinha(TLista lista, int linha)
{
    // Details are hidden first, so an out-of-range row leaves an empty panel while FAtendimento
    // keeps its previous value.
    EsconderDetalhesSelecao();
    TControlesLista& c = Controles(lista);
    if (linha < 0 || linha >= c.Modelo->rowCount())
        return;
    // The other list's selection is forgotten.
    TControlesLista& outra = Controles(lista == TLista::Normal ? TLista::Prioridade : TLista::Normal);
    {
        // Signals are blocked so clearing the other grid does not call back into SelecionarLinha
        // for that list.
        const QSignalBlocker b(outra.Grade->selectionModel());
        outra.Grade->clearSelection();
        outra.Grade->setCurrentIndex(QModelIndex());
    }
    const TLinhaAtendimento& l = c.Modelo->Linha(linha);
    FAtendimento = l.Atendimento;
    FListaAtiva = lista;
    // The row is only selected when the grid is not already on it, as when called after a reload;
    // the blocker prevents recursion.
    if (c.Grade->currentIndex().row() != linha) {
        const QSignalBlocker b(c.Grade->selectionModel());
        c.Grade->selectRow(linha);
    }
    // TListasDia::Detalhes decides which parts of the panel show and supplies their texts.
    const TDetalhesAtendimento d = TListasDia::Detalhes(l);
    ImgEditarPreConsulta->setVisible(d.MostrarEditarPreConsulta);
    LblRegistradoEm->setText(d.Registrado_Em);
    LblIniciadoEm->setText(d.Iniciado_Em);
    LblFinalizadoEm->setText(d.Finalizado_Em);
    LblPreConsultaObrigatoria->setText(d.PreConsulta_Obrigatoria);
    LblPreConsultaRealizada->setText(d.PreConsulta_Realizada);
    MmObservacaoDetalhe->setPlainText(d.Observacao);
    MmObservacaoDetalhe->setReadOnly(true);
    MmObservacaoDetalhe->setStyleSheet(QStringLiteral("background:#E0E0E0;"));
    ImgMotivoCancelamento->setVisible(d.MostrarMotivo);
    // The stored reason goes into the same memo the cancellation panel edits.
    if (d.MostrarMotivo)
        MmMotivoCancelamento->setPlainText(d.Motivo_Cancelamento);
    // The payment view.
    GpBoxViewValor->setVisible(d.MostrarValor);
    {
        // Blocking keeps setting the value from firing the field's edit handlers.
        const QSignalBlocker b(EdtViewValor);
        EdtViewValor->setText(d.MostrarValor ? d.Valor : QString());
    }
    GpBoxViewConvenio->setVisible(d.MostrarConvenio);
    // An ordem of -1 selects the blank item when the combo has one, so a hidden group never keeps
    // a stale choice.
    SelecionarOrdem(CBoxViewConvenio, d.MostrarConvenio ? d.Ordem_Convenio : -1);
    GpBoxViewFormaRecebimento->setVisible(d.MostrarFormaRecebimento);
    SelecionarOrdem(CBoxViewFormaRecebimento, d.MostrarFormaRecebimento ? d.Ordem_Forma_Recebimento : -1);
    PnlDetalhes->show();
}

void TF_Atendimento::RegistrarPresenca(TLista lista)
{
    TControlesLista& c = Controles(lista);
    if (c.Modelo->rowCount() == 0)
        return;
    // Without a tracked selection in this list, the grid's current row is used instead; with
    // neither, nothing happens.
    int linha = LinhaAtual(lista);
    if (linha < 0)
        linha = c.Grade->currentIndex().row();
    if (linha < 0)
        return;
    // A failing result is shown as a warning with its Mensagem, and the lists are not reloaded.
    const TResultadoAgenda r = FListas.RegistrarPresenca(c.Modelo->Linha(linha).Atendimento);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
}

void TF_Atendimento::Mover(TLista lista, bool paraCima)
{
    TControlesLista& c = Controles(lista);
    const int linha = LinhaAtual(lista);
    if (c.Modelo->rowCount() == 0 || linha < 0)
        return;
    // The whole ordered list of booking numbers is passed along with the selected row's index and
    // the direction.
    const TResultadoAgenda r = FListas.Mover(c.Modelo->Atendimentos(), linha, paraCima);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    // The lists reload only when the result's Numero is 1; any other value leaves them as they
    // are.
    if (r.Numero == 1)
        Carregar_Lista_Atendimentos();
}

void TF_Atendimento::CancelarDesfazer(TLista lista)
{
    TControlesLista& c = Controles(lista);
    const int linha = LinhaAtual(lista);
    if (c.Modelo->rowCount() == 0 || linha < 0)
        return;
    const TLinhaAtendimento& l = c.Modelo->Linha(linha);
    // A booking that is not cancelled opens the reason panel; the actual cancel happens in
    // ConfirmarCancelamento.
    if (!l.Cancelado) {
        Status(false);
        // FListaCancelamento records which list the panel belongs to for ConfirmarCancelamento.
        FListaCancelamento = lista;
        MmMotivoCancelamento->clear();
        // The memo may have been left read-only, and ConfirmarCancelamento refuses to act while it
        // is.
        MmMotivoCancelamento->setReadOnly(false);
        ImgConfirmarCancelamento->show();
        // Centres the panel: a 1000×700 window and a 360×170 panel give position (320, 265).
        PnlCancelarAtendimento->move((width() - PnlCancelarAtendimento->width()) / 2,
                                     (height() - PnlCancelarAtendimento->height()) / 2);
        PnlCancelarAtendimento->show();
        PnlCancelarAtendimento->raise();
        MmMotivoCancelamento->setFocus();
        return;
    }
    // An already cancelled booking is restored only after the user confirms the question.
    if (!Dialogos().Pergunta(TListasDia::PerguntaDesfazer(), QStringLiteral("Atenção!")))
        return;
    const TResultadoAgenda r = FListas.DesfazerCancelamento(l.Atendimento);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
    // The calendar reloads as well, as after confirming a cancellation.
    Carregar_Calendario();
    ImgMotivoCancelamento->hide();
}

void TF_Atendimento::ConfirmarCancelamento()
{
    // A read-only memo means there is nothing to confirm, so Enter or the button does nothing.
    if (MmMotivoCancelamento->isReadOnly())
        return;
    // The row is looked up again from the booking number; if the selection has gone, the panel
    // just closes.
    const int linha = LinhaAtual(FListaCancelamento);
    if (linha < 0) {
        PnlCancelarAtendimento->hide();
        return;
    }
    const int atendimento = Controles(FListaCancelamento).Modelo->Linha(linha).Atendimento;
    // The reason is trimmed of surrounding whitespace before it is stored.
    const TResultadoAgenda r = FListas.Cancelar(atendimento, MmMotivoCancelamento->toPlainText().trimmed());
    if (!r) {
        Dialogos().Aviso(r.Mensagem);   // the panel stays open
        MmMotivoCancelamento->setFocus();
        return;
    }
    Carregar_Lista_Atendimentos();
    Carregar_Totais();
    Carregar_Calendario();
    PnlCancelarAtendimento->hide();
}

void TF_Atendimento::TrocarTipo(TLista lista, const QString& tipo)
{
    TControlesLista& c = Controles(lista);
    const int linha = LinhaAtual(lista);
    if (c.Modelo->rowCount() == 0 || linha < 0)
        return;
    const int atendimento = c.Modelo->Linha(linha).Atendimento;
    TResultadoAgenda r;
    // "Retorno", "Cortesia" and "Procedimento" each have their own call; any other string,
    // including "Prioridade" from either list, goes to Trocar_Prioridade.
    if (tipo == QLatin1String("Retorno"))
        r = FAgendamento.Trocar_Retorno(atendimento);
    else if (tipo == QLatin1String("Cortesia"))
        r = FAgendamento.Trocar_Cortesia(atendimento);
    else if (tipo == QLatin1String("Procedimento"))
        r = FAgendamento.Trocar_Procedimento(atendimento);
    else
        r = FAgendamento.Trocar_Prioridade(atendimento);
    if (!r) {
        Dialogos().Aviso(r.Mensagem);
        return;
    }
    // Switching list moves the booking out of this grid, so the selection is dropped and both
    // lists and totals reload. Retorno also refreshes the totals, while Cortesia and Procedimento
    // reload only the lists.
    if (tipo == QLatin1String("Prioridade")) {
        LimparSelecao();
        Atualizar_Tela();
    } else {
        Carregar_Lista_Atendimentos();
        if (tipo == QLatin1String("Retorno"))
            Carregar_Totais();
    }
    Carregar_Calendario();
}

void TF_Atendimento::OcultarExibirCancelados()
{
    // The flag is read by Carregar_Lista_Atendimentos when it loads the rows.
    FOcultarCancelados = !FOcultarCancelados;
    ImgOcultarCancelados->setChecked(FOcultarCancelados);
    // Without a date only the flag and button change. With one, the selection is cleared first
    // because the selected row may be hidden by the reload.
    if (FData.isValid()) {
        Status(true);
        LimparSelecao();
        Atualizar_Tela();
        Status(false);
    }
}

void TF_Atendimento::Expandir(TLista lista, bool expandir)
{
    TControlesLista& c = Controles(lista);
    TControlesLista& outra = Controles(lista == TLista::Normal ? TLista::Prioridade : TLista::Normal);
    // Expanding hides the other panel; restoring shows both.
    outra.Area->setVisible(!expandir);
    c.Area->setVisible(true);
    c.Expandir->setVisible(!expandir);
    c.Restaurar->setVisible(expandir);
    // The other list is always reset to show Expandir, so only the expanded list offers Restaurar.
    outra.Expandir->setVisible(true);
    outra.Restaurar->setVisible(false);
}

void TF_Atendimento::Impressao()
{
    const QList<TModeloImpressao> modelos = FListas.ModelosImpressao();
    // With no report models the panel is not opened.
    if (modelos.isEmpty())
        return;
    ListBoxImpressao->clear();
    for (const TModeloImpressao& m : modelos)
        ListBoxImpressao->addItem(m.Nome);
    PnlImpressao->move((width() - PnlImpressao->width()) / 2, (height() - PnlImpressao->height()) / 2);
    PnlImpressao->show();
    PnlImpressao->raise();
}

void TF_Atendimento::ImprimirModelo(const QString& nome)
{
    // The panel closes before anything else, so it is gone whether or not printing is available.
    PnlImpressao->hide();
    if (!FContexto.Principal || !FContexto.Principal->ImprimirRelatorio) {
        Dialogos().Aviso(QStringLiteral("Impressão não disponível nesta versão."));
        return;
    }
    const TParametrosSQL& s = FContexto.Sessao;
    const TLinhaAtendimento* l = Selecionada();
    // Without a selected row the booking is sent as -1 and the patient as an empty string; the
    // session user, machine, professional and date are always sent.
    const QVariantMap parametros{
        {QStringLiteral("Ordem_Usuario"), s.FOrdem_Usuario},
        {QStringLiteral("Codigo_Usuario"), s.FCodigo_Usuario},
        {QStringLiteral("Nome_Usuario"), s.FNome_Usuario},
        {QStringLiteral("Nome_Micro"), s.FNome_Micro},
        {QStringLiteral("Ordem_Atendimento"), l ? l->Atendimento : -1},
        {QStringLiteral("Ordem_Paciente"), l ? QVariant(l->Ordem_Paciente) : QVariant(QString())},
        {QStringLiteral("Ordem_Profissional"), FProfissional.Ordem},
        {QStringLiteral("Data"), FData},
    };
    FContexto.Principal->ImprimirRelatorio(QStringLiteral("Atendimento"), nome, parametros);
}
