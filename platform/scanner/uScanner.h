#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>

// A scanner as SANE lists it: `Nome` opens it ("test:0"), `Produto` is what users read.
struct TDispositivoScanner {
    QString Nome;
    QString Produto;
};

// One device option our own options dialog offers (source, mode, resolution, page area).
struct TOpcaoScanner {
    QString Nome;          // SANE option name: "source", "mode", "resolution", "br-x", ...
    QString Titulo;
    QStringList Valores;   // a list of choices; empty for a range
    double Minimo = 0;
    double Maximo = 0;
    QVariant Atual;        // text for lists, number otherwise
    bool Numero() const { return Valores.isEmpty(); }
};

struct TPedidoAquisicao {
    QString Dispositivo;
    QVariantMap Opcoes;        // option name -> value (text or number), set before scanning
    bool Alimentador = false;  // every page the feeder holds; otherwise only the first
};

// What an acquisition reports while it runs; may be called from a worker thread.
struct TControleAquisicao {
    std::atomic<bool> Cancelar{false};
    std::function<void(int pagina, int percentual)> Progresso;
    std::function<void(const QImage&)> Pagina;
};

// SANE, loaded at run time. All calls of one object must come from one thread at a time.
// Pages are checked before they are read: a page announced larger than the limits is
// refused, and so is one that grows beyond them while it arrives.
class TScanner {
public:
    // `biblioteca`: the library to load (tests name one that does not exist).
    explicit TScanner(const QString& biblioteca = QStringLiteral("sane"));
    ~TScanner();
    TScanner(const TScanner&) = delete;
    TScanner& operator=(const TScanner&) = delete;

    // False when the library is missing or sane_init failed.
    bool Iniciado() const;
    QList<TDispositivoScanner> Dispositivos();
    // The options of the device that the dialog offers; empty with `erro` set on failure.
    QList<TOpcaoScanner> Opcoes(const QString& dispositivo, QString* erro = nullptr);
    // Scans on the calling thread. Returns the error text, empty on success (a
    // cancelled scan is not an error: it returns "" with no further pages).
    QString Adquirir(const TPedidoAquisicao& pedido, TControleAquisicao& controle);

    static constexpr qint64 MaxPixels = 80'000'000;   // 1200 dpi A4 grey is ~140 Mpx: refuse
    static constexpr int MaxLado = 30000;

    struct TApi;

private:
    std::unique_ptr<TApi> FApi;
};
