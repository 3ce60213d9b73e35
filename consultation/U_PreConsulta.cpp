/*
 * A modal dialog that shows or collects a pre-consultation form's answers as a three-column table
 * of position, field and value. The action passed in decides, through TRespostasPreConsulta,
 * whether positions show, values are editable and Confirmar appears. Any action other than filling
 * in or editing falls back to viewing. The rows reload each time the dialog is shown. Confirmar
 * commits a pending edit and sends every row to TRespostasPreConsulta, closing only on success and
 * otherwise moving to the first empty value.
 */
#include "U_PreConsulta.h"

#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column indices shared by the model, the view and Linhas.
enum { ColPosicao, ColCampo, ColValor };

const QColor Cinza(0xE0, 0xE0, 0xE0);

// The value cell takes at most what the answer column holds.
class TEditorValor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* linha = qobject_cast<QLineEdit*>(editor)) {
            // Caps typing at TamanhoValor characters. Only line-edit editors are adjusted; any
            // other editor is returned unchanged.
            linha->setMaxLength(TRespostasPreConsulta::TamanhoValor);
            linha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return editor;
    }
};

// Position and field cells are grey and cannot be edited in any action.
QStandardItem* CelulaFixa(const QString& texto)
{
    auto* item = new QStandardItem(texto);
    item->setEditable(false);
    item->setBackground(Cinza);
    return item;
}

} // namespace

TF_PreConsulta::TF_PreConsulta(TContexto contexto, int acao, int ordemConsulta, int ordemFormulario, QWidget* parent)
    : QDialog(parent), FContexto(contexto), FAcao(static_cast<TAcaoPreConsulta>(acao)),
      FOrdemConsulta(ordemConsulta), FOrdemFormulario(ordemFormulario)
{
    // Anything that is not filling in or editing only shows.
    if (FAcao != TAcaoPreConsulta::Realizar && FAcao != TAcaoPreConsulta::Editar)
        FAcao = TAcaoPreConsulta::Visualizar;
    setObjectName(QStringLiteral("TF_PreConsulta"));
    setWindowTitle(QStringLiteral("Pré-Consulta"));
    setModal(true);

    auto* raiz = new QVBoxLayout(this);
    FModelo = new QStandardItemModel(0, 3, this);
    FModelo->setHorizontalHeaderLabels({QStringLiteral("Posição"), QStringLiteral("Campo"), QStringLiteral("Valor")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(FModelo);
    DBGrid1->setItemDelegateForColumn(ColValor, new TEditorValor(DBGrid1));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setColumnWidth(ColPosicao, 45);
    DBGrid1->setColumnWidth(ColCampo, 250);
    DBGrid1->setColumnWidth(ColValor, 80);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The position column shows only when the action allows it.
    DBGrid1->setColumnHidden(ColPosicao, !TRespostasPreConsulta::MostrarPosicao(FAcao));
    // AllEditTriggers opens the editor on any click or keystroke. Carregar also sets each value
    // cell's own editable flag.
    if (TRespostasPreConsulta::ValorEditavel(FAcao))
        DBGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    else
        DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    raiz->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    BtnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    // Neither button is autoDefault, so Enter in the grid is not taken as a button press.
    BtnConfirmar->setAutoDefault(false);
    BtnConfirmar->setVisible(TRespostasPreConsulta::MostrarConfirmar(FAcao));
    BtnSair = new QPushButton(QStringLiteral("Sair"), this);
    BtnSair->setObjectName(QStringLiteral("BtnSair"));
    BtnSair->setAutoDefault(false);
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnSair);
    raiz->addLayout(botoes);
    connect(BtnConfirmar, &QPushButton::clicked, this, &TF_PreConsulta::Confirmar);
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::reject);

    resize(440, 420);
}

void TF_PreConsulta::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Database errors show a message; TAbortoSilencioso is dropped without one. Carregar clears
    // the rows before anything can throw, so a failure leaves the table empty.
    try {
        Carregar();
    } catch (const TErroBanco& erro) {
        Dialogos().Erro(QStringLiteral("Erro: ") + erro.Mensagem());
    } catch (const TAbortoSilencioso&) {
    }
}

void TF_PreConsulta::Carregar()
{
    // Clears the old rows so showing the dialog again does not duplicate them.
    FModelo->removeRows(0, FModelo->rowCount());
    TRespostasPreConsulta respostas(FContexto.Conexao, FContexto.Sessao);
    const bool editavel = TRespostasPreConsulta::ValorEditavel(FAcao);
    for (const TLinhaPreConsulta& l : respostas.Carregar(FAcao, FOrdemConsulta, FOrdemFormulario)) {
        auto* valor = new QStandardItem(l.Valor);
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setEditable(editavel);
        // A white background marks the values that can be edited; the others stay grey.
        valor->setBackground(editavel ? QColor(Qt::white) : Cinza);
        FModelo->appendRow({CelulaFixa(l.Posicao), CelulaFixa(l.Campo), valor});
    }
    if (editavel && FModelo->rowCount() > 0) {
        DBGrid1->setCurrentIndex(FModelo->index(0, ColValor));
        DBGrid1->setFocus();
    }
}

QList<TLinhaPreConsulta> TF_PreConsulta::Linhas() const
{
    QList<TLinhaPreConsulta> linhas;
    for (int i = 0; i < FModelo->rowCount(); ++i)
        linhas.append({FModelo->item(i, ColPosicao)->text(), FModelo->item(i, ColCampo)->text(),
                       FModelo->item(i, ColValor)->text()});
    return linhas;
}

bool TF_PreConsulta::Confirmar()
{
    // Does nothing for actions that hide the button, such as viewing.
    if (!TRespostasPreConsulta::MostrarConfirmar(FAcao))
        return false;
    // A value still being typed counts.
    const QModelIndex atual = DBGrid1->currentIndex();
    // Moving the current index away and back closes the open editor, which writes its text to the
    // model before Linhas reads it.
    if (atual.isValid() && DBGrid1->indexWidget(atual)) {
        DBGrid1->setCurrentIndex(QModelIndex());
        DBGrid1->setCurrentIndex(atual);
    }
    const QList<TLinhaPreConsulta> linhas = Linhas();
    try {
        TRespostasPreConsulta respostas(FContexto.Conexao, FContexto.Sessao);
        const TResultadoPreConsulta r = respostas.Confirmar(FAcao, FOrdemConsulta, linhas);
        // On failure the message is optional. The first empty value gets focus whatever the reason
        // was, and the dialog stays open.
        if (!r) {
            if (!r.Mensagem.isEmpty())
                Dialogos().Aviso(r.Mensagem);
            for (int i = 0; i < linhas.size(); ++i)
                if (linhas.at(i).Valor.isEmpty()) {
                    DBGrid1->setCurrentIndex(FModelo->index(i, ColValor));
                    DBGrid1->setFocus();
                    break;
                }
            return false;
        }
    } catch (const TErroBanco& erro) {
        Dialogos().Erro(QStringLiteral("Erro: ") + erro.Mensagem());
        return false;
    } catch (const TAbortoSilencioso&) {
        // A silent abort returns false with no message, and the dialog stays open.
        return false;
    }
    accept();
    return true;
}
