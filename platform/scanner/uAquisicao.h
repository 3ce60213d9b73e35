#pragma once

#include "uScanner.h"

#include <QObject>
#include <QPointer>
#include <QThread>

// One acquisition on a worker thread, so the window keeps painting and its cancel
// button works. Signals arrive on the thread that owns this object.
class TAquisicao : public QObject {
    Q_OBJECT
public:
    explicit TAquisicao(TScanner& scanner, QObject* parent = nullptr);
    ~TAquisicao() override;   // cancels and waits

    // False when one is already running.
    bool Iniciar(const TPedidoAquisicao& pedido);
    void Cancelar();
    bool Rodando() const { return FThread != nullptr; }

signals:
    void Progresso(int pagina, int percentual);
    void Pagina(const QImage& imagem);
    // `erro` empty on success; `cancelada` when the user stopped it.
    void Terminou(const QString& erro, bool cancelada);

private:
    TScanner& FScanner;
    QThread* FThread = nullptr;
    std::shared_ptr<TControleAquisicao> FControle;
};
