/*
 * Shows a QImage on a QLabel inside a scroll area, in one of three modes. Ajustar shrinks the
 * picture to the viewport, Original keeps its pixel size, and Tamanho uses a size stepped by
 * Mais/Menos. Every new picture or mode change goes through Exibir, which scales the image once
 * and sizes the label to it. resizeEvent redisplays only in Ajustar. An event filter on the label
 * turns left-button drags into scroll-bar moves.
 */
#include "U_AreaImagem.h"

#include <QMouseEvent>
#include <QScrollBar>

TAreaImagem::TAreaImagem(QWidget* parent) : QScrollArea(parent), FRotulo(new QLabel)
{
    FRotulo->setObjectName(QStringLiteral("ImgImagem"));
    FRotulo->setAlignment(Qt::AlignCenter);
    FRotulo->setScaledContents(true);
    FRotulo->installEventFilter(this);
    FRotulo->setCursor(Qt::OpenHandCursor);
    setWidget(FRotulo);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    // With this false the label keeps the size Exibir gives it, and the scroll bars appear when it
    // is larger than the viewport.
    setWidgetResizable(false);
}

void TAreaImagem::DefinirImagem(const QImage& imagem)
{
    FModo = TModo::Ajustar;
    TrocarImagem(imagem);
}

void TAreaImagem::TrocarImagem(const QImage& imagem)
{
    FImagem = imagem;
    // Only Tamanho keeps a stored size; the other modes work from the new picture's own size in
    // Exibir.
    if (FModo == TModo::Tamanho)
        FTamanho = FTamanho.transposed();   // a quarter turn swaps the sides
    Exibir();
}

void TAreaImagem::Original()
{
    FModo = TModo::Original;
    Exibir();
}

void TAreaImagem::Ajustar()
{
    FModo = TModo::Ajustar;
    Exibir();
}

void TAreaImagem::Redimensionar(int delta)
{
    if (FImagem.isNull())
        return;
    // Steps from the size now shown, so the first Mais after Ajustar grows from the fitted size.
    // The same delta goes to both sides: 600x450 becomes 650x500, and Menos on 40x30 gives 10x10.
    const QSize atual = FRotulo->size();
    FModo = TModo::Tamanho;
    FTamanho = QSize(qMax(10, atual.width() + delta), qMax(10, atual.height() + delta));
    Exibir();
}

void TAreaImagem::Exibir()
{
    if (FImagem.isNull()) {
        FRotulo->clear();
        FRotulo->resize(0, 0);
        return;
    }
    QSize tamanho = FImagem.size();
    if (FModo == TModo::Ajustar) {
        // Leaves a 4-pixel margin and only shrinks. For example, a 2000x1000 picture in an 804x604
        // viewport gets area 800x600 and shows at 800x400. A picture smaller than the area stays
        // at its own size.
        const QSize area = viewport()->size() - QSize(4, 4);
        if (tamanho.width() > area.width() || tamanho.height() > area.height())
            tamanho = tamanho.scaled(area.expandedTo(QSize(10, 10)), Qt::KeepAspectRatio);
    } else if (FModo == TModo::Tamanho) {
        tamanho = FTamanho;
    }
    // Scaled once here, smoothly, rather than by the label on every paint.
    const QImage exibida = tamanho == FImagem.size()
        ? FImagem
        : FImagem.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FRotulo->setPixmap(QPixmap::fromImage(exibida));
    // The label's size sets the scroll range, so it must match the scaled pixmap.
    FRotulo->resize(tamanho);
}

void TAreaImagem::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    if (FModo == TModo::Ajustar)
        Exibir();
}

bool TAreaImagem::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == FRotulo) {
        switch (evento->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(evento);
            if (m->button() == Qt::LeftButton) {
                FArrastando = true;
                // Global positions are used because the label moves under the cursor while it
                // scrolls, which would skew label-local deltas.
                FUltimo = m->globalPosition().toPoint();
                FRotulo->setCursor(Qt::ClosedHandCursor);
            }
            break;
        }
        case QEvent::MouseMove: {
            if (!FArrastando)
                break;
            auto* m = static_cast<QMouseEvent*>(evento);
            const QPoint agora = m->globalPosition().toPoint();
            const QPoint d = agora - FUltimo;
            FUltimo = agora;
            // Subtracting makes the picture follow the cursor: a drag 30 px right lowers the
            // horizontal value by 30. QScrollBar clamps the value to its range.
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - d.y());
            // A move during a drag is consumed; press and release still reach the base filter.
            return true;
        }
        case QEvent::MouseButtonRelease:
            FArrastando = false;
            FRotulo->setCursor(Qt::OpenHandCursor);
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(objeto, evento);
}
