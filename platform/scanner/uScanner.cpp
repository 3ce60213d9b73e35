/*
 * Wraps the SANE C API, loaded from a shared library at run time, to list devices, read a few
 * device options for a dialog, and scan. The constructor resolves every entry point into TApi and
 * starts SANE under a process-wide count of users. TDispositivoAberto opens a device for one call
 * and closes it when the call leaves. Adquirir first sets the requested options in a fixed order.
 * It then loops over pages: start, check the parameters against the size limits, read in 64 KiB
 * blocks, and pass the bytes to Montar. Montar turns 1-bit grey, 8- or 16-bit grey, or RGB samples
 * into a QImage.
 */
#include "uScanner.h"

#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>

// The entry points we use, resolved from the loaded library.
struct TScanner::TApi {
    QLibrary Biblioteca;
    // True only after every symbol resolved and this object was counted in UsuariosSane; every
    // public method and the destructor test it first.
    bool Iniciado = false;
    SANE_Status (*init)(SANE_Int*, SANE_Auth_Callback) = nullptr;
    void (*exit_)() = nullptr;
    SANE_Status (*get_devices)(const SANE_Device***, SANE_Bool) = nullptr;
    SANE_Status (*open)(SANE_String_Const, SANE_Handle*) = nullptr;
    void (*close)(SANE_Handle) = nullptr;
    const SANE_Option_Descriptor* (*get_option_descriptor)(SANE_Handle, SANE_Int) = nullptr;
    SANE_Status (*control_option)(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) = nullptr;
    SANE_Status (*get_parameters)(SANE_Handle, SANE_Parameters*) = nullptr;
    SANE_Status (*start)(SANE_Handle) = nullptr;
    SANE_Status (*read)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*) = nullptr;
    void (*cancel)(SANE_Handle) = nullptr;
    SANE_String_Const (*strstatus)(SANE_Status) = nullptr;

    // Only reached after Iniciado was checked, so strstatus is resolved.
    QString Status(SANE_Status s) const { return QString::fromLocal8Bit(strstatus(s)); }
};

namespace {

// sane_init and sane_exit act on the whole process: the first object in starts it,
// the last one out ends it.
QMutex TravaSane;
// Number of TScanner objects holding SANE initialised; read and changed only under TravaSane.
int UsuariosSane = 0;

template <typename F>
bool Resolver(QLibrary& lib, F& destino, const char* nome)
{
    // Casts the raw symbol to the exact pointer type of destino; a missing name leaves destino
    // null and returns false.
    destino = reinterpret_cast<F>(lib.resolve(nome));
    return destino != nullptr;
}

// An open device, closed when it goes.
class TDispositivoAberto {
public:
    TDispositivoAberto(TScanner::TApi& api, const QString& nome) : FApi(api)
    {
        // On failure the handle is reset to null, so Handle() doubles as the success test and the
        // destructor skips close; the status is kept for the error text.
        FStatus = api.open(nome.toLocal8Bit().constData(), &FHandle);
        if (FStatus != SANE_STATUS_GOOD)
            FHandle = nullptr;
    }
    ~TDispositivoAberto()
    {
        if (FHandle)
            FApi.close(FHandle);
    }
    SANE_Handle Handle() const { return FHandle; }
    SANE_Status Status() const { return FStatus; }

    // Index of an option by name; -1 when the device has none.
    int Indice(const char* nome) const
    {
        // Starts at 1 because SANE reserves option 0 for the option count. Walks until the backend
        // returns no descriptor, so an absent name costs one call per option; unnamed options are
        // passed over.
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = FApi.get_option_descriptor(FHandle, i);
            if (!d)
                return -1;
            if (d->name && std::strcmp(d->name, nome) == 0)
                return i;
        }
    }

private:
    TScanner::TApi& FApi;
    SANE_Handle FHandle = nullptr;
    SANE_Status FStatus = SANE_STATUS_GOOD;
};

double LerNumero(const SANE_Option_Descriptor* d, SANE_Word w)
{
    // FIXED words are 16.16 fixed point, e.g. 25.4 is stored as 1664614; INT words are plain
    // integers.
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
}

SANE_Word EscreverNumero(const SANE_Option_Descriptor* d, double v)
{
    // INT options take the value rounded, e.g. 299.6 dpi becomes 300.
    return d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(qRound(v));
}

// Lines of 8- or 16-bit samples into an image of 8-bit samples (of 16 bits, the high byte).
void CopiarAmostras(QImage& img, const uchar* origem, int bpl, int linhas, int amostras, int profundidade)
{
    // bpl may exceed the sample bytes because of padding, so each line is addressed by bpl while
    // the destination gets only `amostras` samples.
    for (int y = 0; y < linhas; ++y) {
        const uchar* l = origem + qsizetype(y) * bpl;
        uchar* d = img.scanLine(y);
        if (profundidade == 8)
            std::memcpy(d, l, qMin(amostras, bpl));
        else
            for (int x = 0; x < amostras && 2 * x + 1 < bpl; ++x)
                d[x] = uchar(qFromUnaligned<quint16>(l + 2 * x) >> 8);
    }
}

// Turns the bytes of one frame into an image.
QImage Montar(const SANE_Parameters& p, const QByteArray& dados, QString* erro)
{
    const int largura = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    // Lines are counted from the bytes received, not from p.lines, so a scan that announced -1
    // lines still works; a trailing partial line is dropped. E.g. 10000 bytes at 2480 bpl give 4
    // lines.
    const int linhas = bpl > 0 ? int(dados.size() / bpl) : 0;
    if (largura <= 0 || linhas <= 0) {
        *erro = QStringLiteral("O scanner não enviou a imagem.");
        return {};
    }
    const auto* origem = reinterpret_cast<const uchar*>(dados.constData());
    // Format_Mono keeps the leftmost pixel in the high bit, so packed lines are copied byte for
    // byte and only the colour table decides the shades.
    if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
        QImage img(largura, linhas, QImage::Format_Mono);
        if (img.isNull())
            return *erro = QStringLiteral("Memória insuficiente para a imagem."), QImage();
        // SANE line art: a set bit is black.
        img.setColor(0, qRgb(255, 255, 255));
        img.setColor(1, qRgb(0, 0, 0));
        // QImage pads each line to 32 bits and the source may be padded too, so the shorter of the
        // two lengths is copied.
        const int n = qMin(bpl, int(img.bytesPerLine()));
        for (int y = 0; y < linhas; ++y)
            std::memcpy(img.scanLine(y), origem + qsizetype(y) * bpl, n);
        return img;
    }
    if (p.format == SANE_FRAME_GRAY && (p.depth == 8 || p.depth == 16)) {
        QImage img(largura, linhas, QImage::Format_Grayscale8);
        if (img.isNull())
            return *erro = QStringLiteral("Memória insuficiente para a imagem."), QImage();
        CopiarAmostras(img, origem, bpl, linhas, largura, p.depth);
        return img;
    }
    if (p.format == SANE_FRAME_RGB && (p.depth == 8 || p.depth == 16)) {
        // Three samples per pixel, so 2480 pixels give 7440 samples per line; at 16 bits the
        // source line holds 14880 bytes.
        QImage img(largura, linhas, QImage::Format_RGB888);
        if (img.isNull())
            return *erro = QStringLiteral("Memória insuficiente para a imagem."), QImage();
        CopiarAmostras(img, origem, bpl, linhas, largura * 3, p.depth);
        return img;
    }
    *erro = QStringLiteral("Formato de imagem do scanner não suportado.");
    return {};
}

} // namespace

TScanner::TScanner(const QString& biblioteca) : FApi(std::make_unique<TApi>())
{
    TApi& a = *FApi;
    // With version 1, QLibrary looks for the versioned file name, e.g. libsane.so.1 on Linux. Each
    // early return below leaves Iniciado false, so the other methods return empty lists or an
    // error and the destructor does nothing.
    a.Biblioteca.setFileNameAndVersion(biblioteca, 1);
    if (!a.Biblioteca.load())
        return;
    QLibrary& l = a.Biblioteca;
    // The && chain stops at the first missing symbol.
    const bool completa = Resolver(l, a.init, "sane_init") && Resolver(l, a.exit_, "sane_exit")
        && Resolver(l, a.get_devices, "sane_get_devices") && Resolver(l, a.open, "sane_open")
        && Resolver(l, a.close, "sane_close") && Resolver(l, a.get_option_descriptor, "sane_get_option_descriptor")
        && Resolver(l, a.control_option, "sane_control_option") && Resolver(l, a.get_parameters, "sane_get_parameters")
        && Resolver(l, a.start, "sane_start") && Resolver(l, a.read, "sane_read") && Resolver(l, a.cancel, "sane_cancel")
        && Resolver(l, a.strstatus, "sane_strstatus");
    if (!completa)
        return;
    QMutexLocker trava(&TravaSane);
    // Only the first user calls sane_init; if it fails the count stays 0, so the next object tries
    // again.
    if (UsuariosSane == 0) {
        SANE_Int versao = 0;
        if (a.init(&versao, nullptr) != SANE_STATUS_GOOD)
            return;
    }
    ++UsuariosSane;
    a.Iniciado = true;
}

TScanner::~TScanner()
{
    // Objects that never counted themselves leave the count alone; the last one out calls
    // sane_exit under the same lock.
    if (!FApi->Iniciado)
        return;
    QMutexLocker trava(&TravaSane);
    if (--UsuariosSane == 0)
        FApi->exit_();
}

bool TScanner::Iniciado() const
{
    return FApi->Iniciado;
}

QList<TDispositivoScanner> TScanner::Dispositivos()
{
    QList<TDispositivoScanner> lista;
    if (!FApi->Iniciado)
        return lista;
    const SANE_Device** dispositivos = nullptr;
    // SANE_FALSE asks for network devices as well as local ones. The array is null-terminated and
    // owned by SANE, so each name is copied into a QString at once.
    if (FApi->get_devices(&dispositivos, SANE_FALSE) != SANE_STATUS_GOOD || !dispositivos)
        return lista;
    for (int i = 0; dispositivos[i]; ++i) {
        const SANE_Device* d = dispositivos[i];
        TDispositivoScanner item;
        item.Nome = QString::fromLocal8Bit(d->name);
        // trimmed() drops the joining space when vendor or model is empty.
        item.Produto = (QString::fromLocal8Bit(d->vendor) + QLatin1Char(' ') + QString::fromLocal8Bit(d->model)).trimmed();
        lista << item;
    }
    return lista;
}

QList<TOpcaoScanner> TScanner::Opcoes(const QString& dispositivo, QString* erro)
{
    QList<TOpcaoScanner> opcoes;
    if (!FApi->Iniciado)
        return opcoes;
    // The device stays open only for this call; its destructor closes it on every return path.
    TDispositivoAberto disp(*FApi, dispositivo);
    if (!disp.Handle()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível abrir o scanner: ") + FApi->Status(disp.Status());
        return opcoes;
    }
    struct TQual {
        const char* Nome;
        const char* Titulo;
    };
    // Only these five options are offered, each with a caption for the dialog; a device lacking
    // one simply omits it.
    const TQual quais[] = {{SANE_NAME_SCAN_SOURCE, "Origem"},       {SANE_NAME_SCAN_MODE, "Modo"},
                           {SANE_NAME_SCAN_RESOLUTION, "Resolução (dpi)"}, {SANE_NAME_SCAN_BR_X, "Largura (mm)"},
                           {SANE_NAME_SCAN_BR_Y, "Altura (mm)"}};
    for (const TQual& q : quais) {
        const int i = disp.Indice(q.Nome);
        if (i < 0)
            continue;
        const SANE_Option_Descriptor* d = FApi->get_option_descriptor(disp.Handle(), i);
        // Options that are inactive in the current mode or read-only are left out.
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
            continue;
        TOpcaoScanner o;
        o.Nome = QString::fromLatin1(q.Nome);
        o.Titulo = QString::fromUtf8(q.Titulo);
        if (d->type == SANE_TYPE_STRING) {
            // String options are offered only as a list of choices; free-text ones are dropped.
            if (d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
                continue;
            for (int k = 0; d->constraint.string_list[k]; ++k)
                o.Valores << QString::fromLocal8Bit(d->constraint.string_list[k]);
            // One byte beyond the descriptor's size keeps the buffer terminated whatever the
            // backend writes.
            QByteArray atual(d->size + 1, '\0');
            if (FApi->control_option(disp.Handle(), i, SANE_ACTION_GET_VALUE, atual.data(), nullptr) == SANE_STATUS_GOOD)
                o.Atual = QString::fromLocal8Bit(atual.constData());
        } else if ((d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) && d->size == sizeof(SANE_Word)) {
            SANE_Word atual = 0;
            if (FApi->control_option(disp.Handle(), i, SANE_ACTION_GET_VALUE, &atual, nullptr) == SANE_STATUS_GOOD)
                o.Atual = LerNumero(d, atual);
            if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
                o.Minimo = LerNumero(d, d->constraint.range->min);
                o.Maximo = LerNumero(d, d->constraint.range->max);
            } else if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
                // A list of numbers is offered as choices.
                for (int k = 1; k <= d->constraint.word_list[0]; ++k)
                    o.Valores << QString::number(LerNumero(d, d->constraint.word_list[k]));
                // Atual is turned into the same text QString::number gives the list entries, so
                // 300 matches "300"; if reading failed, the invalid value becomes "0".
                o.Atual = QString::number(o.Atual.toDouble());
            } else {
                continue;
            }
        } else {
            continue;
        }
        opcoes << o;
    }
    return opcoes;
}

QString TScanner::Adquirir(const TPedidoAquisicao& pedido, TControleAquisicao& controle)
{
    TApi& a = *FApi;
    if (!a.Iniciado)
        return QStringLiteral("Twain is not installed.");
    TDispositivoAberto disp(a, pedido.Dispositivo);
    if (!disp.Handle())
        return QStringLiteral("Não foi possível abrir o scanner: ") + a.Status(disp.Status());

    // Options in a fixed order: the source and mode change what the others allow.
    const QStringList ordem{QStringLiteral(SANE_NAME_SCAN_SOURCE), QStringLiteral(SANE_NAME_SCAN_MODE),
                            QStringLiteral(SANE_NAME_SCAN_RESOLUTION), QStringLiteral(SANE_NAME_SCAN_TL_X),
                            QStringLiteral(SANE_NAME_SCAN_TL_Y), QStringLiteral(SANE_NAME_SCAN_BR_X),
                            QStringLiteral(SANE_NAME_SCAN_BR_Y)};
    // Requested options named in ordem go first, in that order, then any other requested names in
    // the map's key order.
    QStringList nomes = ordem;
    for (auto it = pedido.Opcoes.cbegin(); it != pedido.Opcoes.cend(); ++it)
        if (!nomes.contains(it.key()))
            nomes << it.key();
    for (const QString& nome : nomes) {
        if (!pedido.Opcoes.contains(nome))
            continue;
        // Option names go to SANE as Latin-1.
        const int i = disp.Indice(nome.toLatin1().constData());
        if (i < 0)
            continue;
        const SANE_Option_Descriptor* d = a.get_option_descriptor(disp.Handle(), i);
        if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap))
            continue;
        const QVariant valor = pedido.Opcoes.value(nome);
        SANE_Status s = SANE_STATUS_INVAL;
        if (d->type == SANE_TYPE_STRING) {
            QByteArray texto = valor.toString().toLocal8Bit();
            // The buffer is zero-padded to at least the descriptor's size with room for the
            // terminator, e.g. "Color" with size 32 becomes 32 bytes.
            texto.resize(qMax<qsizetype>(texto.size() + 1, d->size), '\0');
            s = a.control_option(disp.Handle(), i, SANE_ACTION_SET_VALUE, texto.data(), nullptr);
        } else if ((d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED || d->type == SANE_TYPE_BOOL)
                   && d->size == sizeof(SANE_Word)) {
            // A BOOL option gets 1 for any value that converts to true, else 0.
            SANE_Word w = d->type == SANE_TYPE_BOOL ? SANE_Word(valor.toBool()) : EscreverNumero(d, valor.toDouble());
            s = a.control_option(disp.Handle(), i, SANE_ACTION_SET_VALUE, &w, nullptr);
        }
        // Options of other types leave s at SANE_STATUS_INVAL, so requesting one also ends the
        // scan with this message.
        if (s != SANE_STATUS_GOOD)
            return QStringLiteral("Opção \"%1\" recusada pelo scanner: %2").arg(nome, a.Status(s));
    }

    // One 64 KiB read buffer is reused for every block of every page.
    QByteArray bloco(64 * 1024, '\0');
    for (int pagina = 1;; ++pagina) {
        if (controle.Cancelar)
            break;
        SANE_Status s = a.start(disp.Handle());
        // NO_DOCS on the first page falls through to the error below; on a later page it ends the
        // loop normally.
        if (s == SANE_STATUS_NO_DOCS && pagina > 1)
            break;   // the feeder is empty
        if (s == SANE_STATUS_CANCELLED)
            break;
        if (s != SANE_STATUS_GOOD) {
            a.cancel(disp.Handle());
            return QStringLiteral("Erro na digitalização: ") + a.Status(s);
        }
        SANE_Parameters p{};
        // bytes_per_line must be positive, since the line count and the growth check below divide
        // by it.
        if (a.get_parameters(disp.Handle(), &p) != SANE_STATUS_GOOD || p.bytes_per_line <= 0) {
            a.cancel(disp.Handle());
            return QStringLiteral("O scanner não informou o tamanho da imagem.");
        }
        // Only single-pass frames are accepted; a scan sent as separate red, green and blue frames
        // is refused.
        if (!p.last_frame || (p.format != SANE_FRAME_GRAY && p.format != SANE_FRAME_RGB)) {
            a.cancel(disp.Handle());
            return QStringLiteral("Formato de imagem do scanner não suportado.");
        }
        // Checked before reading: the announced size (lines may be unknown, -1).
        if (p.pixels_per_line > MaxLado || p.lines > MaxLado
            || qint64(p.pixels_per_line) * qMax(p.lines, 1) > MaxPixels) {
            a.cancel(disp.Handle());
            return QStringLiteral("A imagem do scanner é grande demais (%1 x %2).").arg(p.pixels_per_line).arg(p.lines);
        }
        // -1 when the line count is unknown, which turns off both the reservation and progress
        // reports.
        const qint64 esperado = p.lines > 0 ? qint64(p.lines) * p.bytes_per_line : -1;
        // Without a known line count, MaxLado lines is the largest buffer accepted.
        const qint64 limite = qint64(MaxLado) * p.bytes_per_line;
        QByteArray dados;
        if (esperado > 0)
            dados.reserve(esperado);
        int ultimo = -1;
        for (;;) {
            // Checked before every read; returning empty reports no error, and pages already
            // delivered stay delivered.
            if (controle.Cancelar) {
                a.cancel(disp.Handle());
                return {};
            }
            SANE_Int lidos = 0;
            s = a.read(disp.Handle(), reinterpret_cast<SANE_Byte*>(bloco.data()), SANE_Int(bloco.size()), &lidos);
            if (s == SANE_STATUS_EOF)
                break;
            if (s == SANE_STATUS_CANCELLED)
                return {};
            if (s != SANE_STATUS_GOOD) {
                a.cancel(disp.Handle());
                return QStringLiteral("Erro na digitalização: ") + a.Status(s);
            }
            dados.append(bloco.constData(), lidos);
            // Checked after each block: total bytes above MaxLado lines, or complete lines times
            // width above MaxPixels.
            if (dados.size() > limite || qint64(p.pixels_per_line) * (dados.size() / p.bytes_per_line) > MaxPixels) {
                a.cancel(disp.Handle());
                return QStringLiteral("A imagem do scanner é grande demais.");
            }
            if (esperado > 0 && controle.Progresso) {
                // Capped at 100 because a backend may send more than announced; reported only when
                // the whole percent changes, e.g. 2.5 MB of 10 MB gives 25.
                const int pct = int(qMin<qint64>(100, dados.size() * 100 / esperado));
                if (pct != ultimo)
                    controle.Progresso(pagina, ultimo = pct);
            }
        }
        QString erro;
        const QImage imagem = Montar(p, dados, &erro);
        if (imagem.isNull()) {
            // cancel ends the device's current page before Montar's error is returned.
            a.cancel(disp.Handle());
            return erro;
        }
        if (controle.Pagina)
            controle.Pagina(imagem);
        // Without the feeder only the first page is scanned.
        if (!pedido.Alimentador)
            break;
    }
    // Reached after the feeder runs out, after a cancel before a page starts, or after a single
    // page; cancel ends the session on the device either way.
    a.cancel(disp.Handle());
    return {};
}
