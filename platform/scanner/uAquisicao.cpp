/*
 * Runs one TScanner::Adquirir call on a QThread and sends its progress, pages and result back as
 * signals, each queued to this object's thread. Iniciar builds a shared control block whose
 * callbacks post to this object. Cancelar sets the block's atomic flag. The finished handler
 * clears FThread, so Rodando turns false and another acquisition may start.
 */
#include "uAquisicao.h"

TAquisicao::TAquisicao(TScanner& scanner, QObject* parent) : QObject(parent), FScanner(scanner) {}

TAquisicao::~TAquisicao()
{
    if (FThread) {
        FControle->Cancelar = true;
        FThread->wait();
        delete FThread;
    }
}

bool TAquisicao::Iniciar(const TPedidoAquisicao& pedido)
{
    // Only one worker at a time: FThread is cleared only by the finished handler.
    if (FThread)
        return false;
    auto controle = std::make_shared<TControleAquisicao>();
    FControle = controle;
    // Queued into this object's thread; the object outlives the worker (its
    // destructor waits for it).
    controle->Progresso = [this](int pagina, int pct) {
        QMetaObject::invokeMethod(this, [this, pagina, pct] { emit Progresso(pagina, pct); }, Qt::QueuedConnection);
    };
    controle->Pagina = [this](const QImage& imagem) {
        QMetaObject::invokeMethod(this, [this, imagem] { emit Pagina(imagem); }, Qt::QueuedConnection);
    };
    auto resultado = std::make_shared<QString>();
    TScanner* scanner = &FScanner;
    // The result string is shared, so the worker writes it and the finished handler reads it once
    // the thread has ended.
    FThread = QThread::create([scanner, pedido, controle, resultado] { *resultado = scanner->Adquirir(pedido, *controle); });
    connect(FThread, &QThread::finished, this, [this, controle, resultado] {
        FThread->deleteLater();
        FThread = nullptr;
        emit Terminou(*resultado, controle->Cancelar.load());
    });
    FThread->start();
    return true;
}

void TAquisicao::Cancelar()
{
    if (FControle)
        FControle->Cancelar = true;
}
