/*
 * Turns a pick among report templates that share a name into a template id. The constructor fills
 * one row per entry of itens, in the same order it keeps them in FItens, so a row index points
 * straight at an item. A click, or Enter caught by the event filter, goes through Escolher, which
 * closes the dialog and then emits Escolhido with that id.
 */
#include "U_EscolhaModelo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TF_EscolhaModelo::TF_EscolhaModelo(const QList<TItemRelatorio>& itens, QWidget* parent)
    : QDialog(parent), FItens(itens)
{
    setObjectName(QStringLiteral("PnlImpressao"));
    setWindowTitle(QStringLiteral("Impressão"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Escolha o modelo a imprimir:"), this));
    LBoxListaRelatorios = new QListWidget(this);
    LBoxListaRelatorios->setObjectName(QStringLiteral("LBoxListaRelatorios"));
    for (const TItemRelatorio& i : itens) {
        // Each row reads name, two spaces, then the number in parentheses, e.g. "Vendas  (nº 7)"
        // when there is no valid change time; the closing parenthesis is added after the optional
        // change time.
        QString texto = QStringLiteral("%1  (nº %2").arg(i.Nome).arg(i.Id);
        if (i.Modificado.isValid())
            texto += QStringLiteral(", alterado em %1").arg(i.Modificado.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        LBoxListaRelatorios->addItem(texto + QLatin1Char(')'));
    }
    // On an empty list no row exists, so currentRow stays -1 and Escolher ignores it.
    LBoxListaRelatorios->setCurrentRow(0);
    LBoxListaRelatorios->installEventFilter(this);
    v->addWidget(LBoxListaRelatorios);
    BtnCancelar = new QPushButton(QStringLiteral("CANCELAR"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    v->addWidget(BtnCancelar);
    resize(420, 240);
    connect(LBoxListaRelatorios, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Escolher(LBoxListaRelatorios->row(i)); });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_EscolhaModelo::Escolher(int linha)
{
    // Rejects rows that do not exist, such as -1 from an empty list.
    if (linha < 0 || linha >= FItens.size())
        return;
    const int id = FItens.at(linha).Id;
    // Closed first: the preview opens as a window of its own, not under this list.
    accept();
    emit Escolhido(id);
}

bool TF_EscolhaModelo::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == LBoxListaRelatorios && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Escolher(LBoxListaRelatorios->currentRow());
            // Consumed, so the key goes no further once a choice is made.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}
