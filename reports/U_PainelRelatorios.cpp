/*
 * Builds a floating panel listing the templates of the reports folder that the session may open; a
 * click hands the stored id to ExibeRelatorio. Mostrar refills the list on each call and hides the
 * panel when nothing is left. Dragging tracks the press offset: the title label's mouse events are
 * passed through the event filter to the same handlers the frame uses, while the close label hides
 * the panel and keys in the list are swallowed.
 */
#include "U_PainelRelatorios.h"

#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "reports/uArmazemRelatorios.h"
#include "u_Relatorios.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

TPainelRelatorios::TPainelRelatorios(TContexto& contexto, QWidget* principal) : QFrame(principal), FContexto(contexto)
{
    setObjectName(QStringLiteral("PnlRelatorios"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The style sheet targets object names, so renaming PnlRelatorios or the two labels drops
    // their styling.
    setStyleSheet(QStringLiteral("#PnlRelatorios{background:white;border:2px solid #007EBB;border-radius:4px;}"
                                 "#LblTituloRelatorios{color:white;background:#007EBB;font-weight:bold;padding:4px;}"
                                 "#LblFecharRelatorios{color:white;background:#007EBB;font-weight:bold;padding:4px 8px;}"));
    auto* titulo = new QLabel(QStringLiteral("Relatórios"), this);
    titulo->setObjectName(QStringLiteral("LblTituloRelatorios"));
    LblFechar = new QLabel(QStringLiteral("X"), this);
    LblFechar->setObjectName(QStringLiteral("LblFecharRelatorios"));
    LblFechar->setToolTip(QStringLiteral("Fechar Tela de  Relatórios"));
    LblFechar->setCursor(Qt::PointingHandCursor);
    LblFechar->installEventFilter(this);
    titulo->installEventFilter(this);
    auto* topo = new QHBoxLayout;
    topo->setSpacing(0);
    topo->addWidget(titulo, 1);
    topo->addWidget(LblFechar);
    LBoxListaRelatorios = new QListWidget(this);
    LBoxListaRelatorios->setObjectName(QStringLiteral("LBoxListaRelatorios"));
    LBoxListaRelatorios->installEventFilter(this);
    connect(LBoxListaRelatorios, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The id was stored as a string and is passed on as text, with the main window as parent.
        ExibeRelatorio(FContexto, item->data(Qt::UserRole).toString(), parentWidget());
    });
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->addLayout(topo);
    v->addWidget(LBoxListaRelatorios);
    resize(320, 300);
    // Starts hidden; only Mostrar shows it.
    hide();
}

bool TPainelRelatorios::Mostrar()
{
    LBoxListaRelatorios->clear();
    QList<TItemRelatorio> itens;
    try {
        // The store and its default templates, once per session.
        if (!FPreparado)
            PrepararRelatorios(FContexto);
        // Set only after PrepararRelatorios returns, so a failure makes the next Mostrar try
        // again.
        FPreparado = true;
        itens = TArmazemRelatorios(FContexto.Conexao).ItensDaPasta(TArmazemRelatorios::PastaRelatorios);
        const TDireitosRelatorios direitos(FContexto.Sessao);
        // Rights are checked per item name against the reports folder.
        itens.removeIf([&](const TItemRelatorio& i) { return !direitos.PodeAbrir(TArmazemRelatorios::PastaRelatorios, i.Nome); });
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
        return false;
    }
    if (itens.isEmpty()) {
        Dialogos().Aviso(QStringLiteral("Relatório(s) não encontrados!"));
        hide();
        return false;
    }
    for (const TItemRelatorio& i : itens) {
        auto* item = new QListWidgetItem(i.Nome, LBoxListaRelatorios);
        item->setData(Qt::UserRole, QString::number(i.Id));
    }
    if (parentWidget())
        move(parentWidget()->width() - width() - 100, 15);
    show();
    raise();
    return true;
}

void TPainelRelatorios::mousePressEvent(QMouseEvent* e)
{
    // Keeps the cursor's offset from the panel position, so a move holds the grab point under the
    // cursor.
    FArrasto = e->globalPosition().toPoint() - pos();
}

void TPainelRelatorios::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        move(e->globalPosition().toPoint() - FArrasto);
}

bool TPainelRelatorios::eventFilter(QObject* objeto, QEvent* e)
{
    if (objeto == LblFechar && e->type() == QEvent::MouseButtonRelease) {
        hide();
        return true;
    }
    if (objeto == LBoxListaRelatorios && e->type() == QEvent::KeyPress)
        return true;   // keys in the list do nothing
    // Anything else filtered here is the title label; its press and move drive the drag, and the
    // event still goes on to the label.
    if (objeto != LBoxListaRelatorios && objeto != LblFechar) {
        if (e->type() == QEvent::MouseButtonPress)
            mousePressEvent(static_cast<QMouseEvent*>(e));
        else if (e->type() == QEvent::MouseMove)
            mouseMoveEvent(static_cast<QMouseEvent*>(e));
    }
    return QFrame::eventFilter(objeto, e);
}
