/*
 * The chat window: a tree of online destinations, the day's conversation as message panels, and a
 * rich-text input with formatting, emoticon and file buttons. It keeps the displayed date, the
 * last message shown and the automatic mode in TConversaChat. It sends and reads through TChat,
 * and runs every database call through Erro, so a failure ends the action with a dialog. Three
 * timers drive it: a one-shot start timer after the first show, the tree every 12 s, and messages
 * every 10 s while automatic.
 */
#include "u_Chat.h"

#include "u_ChatMensagem.h"
#include "u_Emoticons.h"
#include "uChatArquivo.h"
#include "app/uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/rtf/uRtf.h"
#include "platform/ui/uDialogos.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Shown in the status bar when sending is attempted with no destination chosen.
const QString SelecioneDestino = QStringLiteral("Selecione um destino");
constexpr int RoleValor = Qt::UserRole;
constexpr int RoleRaiz = Qt::UserRole + 1;

QIcon IconeEnviar()
{
    // Draws a 32×32 arrow-shaped polygon on a transparent pixmap for the send button.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x1B, 0x5E, 0x20), 2));
    g.setBrush(QColor(0x43, 0xA0, 0x47));
    g.drawPolygon(QPolygonF({{3, 4}, {30, 16}, {3, 28}, {9, 16}}));
    return QIcon(p);
}
} // namespace

TFrmChat::TFrmChat(TContexto& contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FChat(contexto.Conexao, contexto.Sessao),
      FConversa(QDate::currentDate())
{
    setObjectName(QStringLiteral("TFrmChat"));
    setWindowTitle(QStringLiteral("BatePapo"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 640);

    // The dialogs sit behind replaceable function members; each caller checks the member first,
    // and an unset one acts as a cancelled dialog.
    EscolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Enviar Arquivo"), QString(),
                                            QStringLiteral("Word (*.doc *.docx);;Excel (*.xls *.xlsx);;PDF (*.pdf);;"
                                                           "Texto (*.txt);;Imagem (*.jpg *.jpeg *.png *.gif)"));
    };
    EscolherPasta = [this](const QString& inicial) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Diretórios"), inicial);
    };
    EscolherCor = [this](const QColor& atual) { return QColorDialog::getColor(atual, this, QStringLiteral("Cor da Fonte")); };
    AbrirPasta = [](const QString& pasta) { QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); };

    // All stopped at creation; the start timer runs once after the window shows.
    TimerInicio = new QTimer(this);
    TimerInicio->setObjectName(QStringLiteral("TimerInicio"));
    // The start timer fires once, one second after the first show; Iniciar then starts the other
    // two.
    TimerInicio->setInterval(1000);
    TimerInicio->setSingleShot(true);
    TimerArvore = new QTimer(this);
    TimerArvore->setObjectName(QStringLiteral("TimerArvore"));
    // The tree refreshes every 12 s and messages load every 10 s; neither timer runs until
    // Iniciar.
    TimerArvore->setInterval(12000);
    TimerMensagens = new QTimer(this);
    TimerMensagens->setObjectName(QStringLiteral("TimerMensagens"));
    TimerMensagens->setInterval(10000);
    connect(TimerInicio, &QTimer::timeout, this, &TFrmChat::Iniciar);
    connect(TimerArvore, &QTimer::timeout, this, &TFrmChat::MontarArvore);
    connect(TimerMensagens, &QTimer::timeout, this, &TFrmChat::CarregarMensagens);

    // MontarTela must come first, because AtualizarData writes into LblData, which MontarTela
    // creates.
    MontarTela();
    AtualizarData();
}

TFrmChat::~TFrmChat() = default;

// --- layout ----------------------------------------------------------------------------

QWidget* TFrmChat::MontarBarraFormatacao()
{
    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBarFormatacao"));
    barra->setIconSize(QSize(20, 20));
    // Adds an action with a name, text and tooltip, and connects it to f.
    auto acao = [&](const QString& nome, const QString& texto, const QString& dica, std::function<void()> f) {
        QAction* a = barra->addAction(texto);
        a->setObjectName(nome);
        a->setToolTip(dica);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    // One font copy is changed step by step so each button shows its own style: bold for N, then
    // italic only for I, then underline only for S.
    QFont f = barra->font();
    QAction* negrito = acao(QStringLiteral("BtnNegrito"), QStringLiteral("N"), QStringLiteral("Negrito"), [this] {
        // Weights above Normal count as bold, so the button turns bold off there and on everywhere
        // else.
        Formatar([](QTextCharFormat& c) { c.setFontWeight(c.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold); });
    });
    f.setBold(true);
    negrito->setFont(f);
    QAction* italico = acao(QStringLiteral("BtnItalico"), QStringLiteral("I"), QStringLiteral("Itálico"), [this] {
        Formatar([](QTextCharFormat& c) { c.setFontItalic(!c.fontItalic()); });
    });
    f.setBold(false);
    f.setItalic(true);
    italico->setFont(f);
    QAction* sublinhado = acao(QStringLiteral("BtnSublinhado"), QStringLiteral("S"), QStringLiteral("Sublinhado"), [this] {
        Formatar([](QTextCharFormat& c) { c.setFontUnderline(!c.fontUnderline()); });
    });
    f.setItalic(false);
    f.setUnderline(true);
    sublinhado->setFont(f);
    acao(QStringLiteral("BtnCorFonte"), QStringLiteral("Cor"), QStringLiteral("Cor da Fonte"), [this] {
        // An invalid colour, from a cancelled dialog or an unset hook, leaves the text as it is.
        const QColor cor = EscolherCor ? EscolherCor(REdtEnviar->textColor()) : QColor();
        if (cor.isValid())
            Formatar([cor](QTextCharFormat& c) { c.setForeground(cor); });
    });
    barra->addSeparator();
    ImgEmotion = new QToolButton(barra);
    ImgEmotion->setObjectName(QStringLiteral("ImgEmotion"));
    ImgEmotion->setToolTip(QStringLiteral("Emotion"));
    ImgEmotion->setIcon(FiguraEmoticon(12, 24));
    ImgEmotion->setIconSize(QSize(22, 22));
    ImgEmotion->setAutoRaise(true);
    connect(ImgEmotion, &QToolButton::clicked, this, &TFrmChat::EmotionClick);
    barra->addWidget(ImgEmotion);
    return barra;
}

void TFrmChat::MontarTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    auto* corpo = new QHBoxLayout;
    corpo->setContentsMargins(6, 6, 6, 6);
    raiz->addLayout(corpo, 1);

    TreeOnline = new QTreeWidget(this);
    TreeOnline->setObjectName(QStringLiteral("TreeOnline"));
    TreeOnline->setHeaderLabel(QStringLiteral("ONLINE"));
    TreeOnline->header()->setDefaultAlignment(Qt::AlignCenter);
    TreeOnline->setFixedWidth(230);
    connect(TreeOnline, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { EscolherDestino(item); });
    corpo->addWidget(TreeOnline);

    auto* direita = new QVBoxLayout;
    corpo->addLayout(direita, 1);
    LblData = new QLabel(this);
    LblData->setObjectName(QStringLiteral("LblData"));
    LblData->setCursor(Qt::PointingHandCursor);
    LblData->setToolTip(QStringLiteral("Escolher a data"));
    QFont fd = LblData->font();
    fd.setPointSize(12);
    fd.setBold(true);
    LblData->setFont(fd);
    // QLabel has no click signal, so the event filter turns a press on it into LblDataClick.
    LblData->installEventFilter(this);
    direita->addWidget(LblData);

    ScrollConversa = new QScrollArea(this);
    ScrollConversa->setObjectName(QStringLiteral("ScrollConversa"));
    ScrollConversa->setWidgetResizable(true);
    ScrollConversa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows live in FConteudo's vertical list, which ends with a stretch. Rows are inserted before
    // it, so messages stay packed at the top, and LimparPaineis leaves it in place.
    FConteudo = new QWidget;
    FConteudo->setObjectName(QStringLiteral("PnlConversa"));
    FConteudo->setStyleSheet(QStringLiteral("#PnlConversa { background: #F4F6F8; }"));
    FLista = new QVBoxLayout(FConteudo);
    FLista->setContentsMargins(0, 6, 0, 6);
    FLista->setSpacing(6);
    FLista->addStretch(1);
    ScrollConversa->setWidget(FConteudo);
    // The filters on the conversation viewport and its content let a click there pause loading.
    ScrollConversa->viewport()->installEventFilter(this);
    FConteudo->installEventFilter(this);
    direita->addWidget(ScrollConversa, 1);

    PnlEmoticons = new TPainelEmoticons(this);
    PnlEmoticons->hide();
    connect(PnlEmoticons, &TPainelEmoticons::Escolhido, this, &TFrmChat::EnviarEmoticon);
    direita->addWidget(PnlEmoticons);

    direita->addWidget(MontarBarraFormatacao());
    auto* entrada = new QHBoxLayout;
    REdtEnviar = new QTextEdit(this);
    REdtEnviar->setObjectName(QStringLiteral("REdtEnviar"));
    REdtEnviar->setAcceptRichText(true);
    REdtEnviar->setFixedHeight(72);
    QFont fonteEntrada = REdtEnviar->font();
    fonteEntrada.setPointSize(12);
    REdtEnviar->setFont(fonteEntrada);
    REdtEnviar->document()->setDefaultFont(fonteEntrada);
    // The filter on the editor catches Enter for sending; the one on its viewport catches clicks
    // for pausing.
    REdtEnviar->installEventFilter(this);
    REdtEnviar->viewport()->installEventFilter(this);
    connect(REdtEnviar, &QTextEdit::textChanged, this, [this] {
        // At most 2,000 characters: what is pasted or typed beyond that is cut.
        QTextDocument* doc = REdtEnviar->document();
        // characterCount includes the closing paragraph mark, hence the -1. Example: 2005 typed
        // characters give 2006, so everything from position 2000 on is removed. The removal fires
        // textChanged again, which then finds exactly 2000 and stops.
        if (doc->characterCount() - 1 > TChat::MaxCaracteres) {
            QTextCursor c(doc);
            c.setPosition(TChat::MaxCaracteres);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
    });
    entrada->addWidget(REdtEnviar, 1);
    auto botao = [this](const QString& nome, const QString& dica, const QIcon& icone) {
        auto* b = new QToolButton(this);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setIcon(icone);
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        return b;
    };
    ImgEnviar = botao(QStringLiteral("ImgEnviar"), QStringLiteral("Enviar ( Enter )"), IconeEnviar());
    ImgArquivo = botao(QStringLiteral("ImgArquivo"), QStringLiteral("Enviar Arquivo"), FiguraArquivo(32, true));
    connect(ImgEnviar, &QToolButton::clicked, this, &TFrmChat::ImgEnviarClick);
    connect(ImgArquivo, &QToolButton::clicked, this, &TFrmChat::ImgArquivoClick);
    entrada->addWidget(ImgEnviar);
    entrada->addWidget(ImgArquivo);
    direita->addLayout(entrada);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    // Panel 0 shows the user, 1 the destination kind, 2 its name, and 3 the results of sending;
    // only the last one stretches.
    const int larguras[] = {180, 100, 250, 200};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(status);
        l->setObjectName(QStringLiteral("StatusBar1_Painel%1").arg(i));
        l->setMinimumWidth(larguras[i]);
        l->setFrameShape(QFrame::StyledPanel);
        status->addWidget(l, i == 3 ? 1 : 0);
        FPaineis << l;
    }
    FPaineis[0]->setText(QStringLiteral("Usuário: ") + FContexto.Sessao.FApelido_Usuario);
    raiz->addWidget(status);

    // Over everything, at the top-left corner.
    Calendario = new QCalendarWidget(this);
    Calendario->setObjectName(QStringLiteral("Calendario"));
    Calendario->setGridVisible(true);
    // The calendar is a child outside the layouts, so when shown it floats over the window's
    // top-left corner.
    Calendario->setGeometry(0, 0, 320, 220);
    Calendario->hide();
    Calendario->installEventFilter(this);
    // activated comes on a double-click or Enter on a day, not when the selection merely moves.
    connect(Calendario, &QCalendarWidget::activated, this, &TFrmChat::EscolherData);
}

// --- timers and state ------------------------------------------------------------------

void TFrmChat::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show starts the timers; later shows leave them as they are.
    if (!FIniciado) {
        FIniciado = true;
        FNotificar.clear();
        TimerInicio->start();
    }
}

void TFrmChat::closeEvent(QCloseEvent* e)
{
    // Stopping all timers keeps loads from running while the window closes.
    TimerInicio->stop();
    TimerArvore->stop();
    TimerMensagens->stop();
    QWidget::closeEvent(e);
}

void TFrmChat::Iniciar()
{
    TimerInicio->stop();
    // Turns automatic mode on, so AplicarAutomatico starts the message timer; the tree and
    // messages then load at once instead of after the first interval.
    FConversa.Iniciar();
    TimerArvore->start();
    AplicarAutomatico();
    MontarArvore();
    CarregarMensagens();
}

void TFrmChat::AplicarAutomatico()
{
    // Keeps the message timer in step with FConversa's mode; called after each change of that
    // mode.
    if (FConversa.Automatico())
        TimerMensagens->start();
    else
        TimerMensagens->stop();
}

void TFrmChat::Pausar()
{
    // Also hides the emoticon panel, which any pausing click closes.
    FConversa.Pausar();
    AplicarAutomatico();
    MostrarEmoticons(false);
}

void TFrmChat::AtualizarData()
{
    // Shown as two-digit day and month followed by the four-digit year.
    LblData->setText(FConversa.DataMostrada().toString(QStringLiteral("dd/MM/yyyy")));
}

QString TFrmChat::Painel(int i) const
{
    // An index outside the panels gives an empty text.
    return i >= 0 && i < FPaineis.size() ? FPaineis[i]->text() : QString();
}

void TFrmChat::Status(int painel, const QString& texto)
{
    // painel must be 0 to 3, the panels MontarTela creates.
    FPaineis[painel]->setText(texto);
}

bool TFrmChat::Conectado() const
{
    return FContexto.Conexao.Conectado();
}

// Returns false when the action completed. It returns true when the action threw TErroBanco (its
// message shown as an error) or TAbortoSilencioso (nothing shown), and callers then abandon the
// step. Other exceptions pass through.
bool TFrmChat::Erro(const std::function<void()>& acao)
{
    try {
        acao();
        return false;
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    } catch (const TAbortoSilencioso&) {
    }
    return true;
}

// --- tree ----------------------------------------------------------------------------

void TFrmChat::MontarArvore()
{
    // Without a connection the tree keeps what it showed.
    if (!Conectado())
        return;
    QList<TNoChat> arvore;
    // Reading into a local first leaves FArvore and the tree unchanged when the query fails.
    if (Erro([&] { arvore = FChat.Arvore(); }))
        return;
    FArvore = arvore;
    // The list follows who is signed in now.
    if (FDestino >= 0)
        FNotificar = TChat::Notificar(FArvore, FDestinoPerfil, FDestino);

    // Rebuilding drops any selection; the chosen destination stays in FDestino.
    TreeOnline->clear();
    QFont fRaiz = TreeOnline->font();
    fRaiz.setItalic(true);
    QFont fUsuario = TreeOnline->font();
    fUsuario.setBold(true);
    for (const TNoChat& no : FArvore) {
        auto* raiz = new QTreeWidgetItem(TreeOnline, {no.Texto()});
        raiz->setData(0, RoleValor, no.Valor);
        raiz->setData(0, RoleRaiz, true);
        raiz->setFont(0, fRaiz);
        raiz->setForeground(0, QColor(Qt::blue));
        for (const TUsuarioChat& u : no.Usuarios) {
            auto* filho = new QTreeWidgetItem(raiz, {u.Apelido});
            filho->setData(0, RoleValor, u.Ordem);
            filho->setData(0, RoleRaiz, false);
            filho->setFont(0, fUsuario);
            filho->setForeground(0, QColor(0x00, 0x80, 0x00));
        }
    }
    TreeOnline->expandAll();
}

void TFrmChat::EscolherDestino(QTreeWidgetItem* item)
{
    // A click on an empty tree is ignored.
    if (!item || TreeOnline->topLevelItemCount() == 0)
        return;
    // The tree timer stops while the choice is applied and restarts at the end, so the next
    // rebuild comes a full 12 s later.
    TimerArvore->stop();
    FConversa.Pausar();
    AplicarAutomatico();
    FNotificar.clear();
    MostrarEmoticons(false);
    FDestinoPerfil = item->data(0, RoleRaiz).toBool();
    FDestino = item->data(0, RoleValor).toInt();
    Status(1, FDestinoPerfil ? QStringLiteral("PERFIL") : QStringLiteral("USUÁRIO"));
    QString nome = item->text(0);
    if (FDestinoPerfil) {
        const qsizetype abre = nome.lastIndexOf(QStringLiteral(" ("));
        if (abre > 0 && nome.endsWith(QLatin1Char(')')))
            nome = nome.left(abre);
    }
    Status(2, nome);
    // The notification list is taken from the tree as it stands; MontarArvore refreshes it on each
    // rebuild.
    FNotificar = TChat::Notificar(FArvore, FDestinoPerfil, FDestino);
    REdtEnviar->setFocus();
    TimerArvore->start();
}

// --- sending ---------------------------------------------------------------------------

void TFrmChat::ImgEnviarClick()
{
    if (!Conectado())
        return;
    if (FDestino < 0) {
        Status(3, SelecioneDestino);
        return;
    }
    // The plain-text check avoids a database call for an empty box; TChat repeats it on the RTF's
    // text.
    if (REdtEnviar->toPlainText().trimmed().isEmpty()) {
        Status(3, QStringLiteral("Digite uma mensagem"));
        REdtEnviar->setFocus();
        return;
    }
    // The date and the automatic mode switch back to today before the insert, so they stay there
    // whatever the send returns.
    FConversa.EnviouTexto(QDate::currentDate());
    AtualizarData();
    AplicarAutomatico();
    TChat::TEnvio envio;
    // The input's whole document is written as RTF and sent with the notification list of the
    // current destination.
    if (Erro([&] { envio = FChat.EnviarTexto(FDestinoPerfil, FDestino, TRtf::Escrever(REdtEnviar->document()), FNotificar); }))
        return;
    if (envio.Resultado == TChat::TResultado::Vazia) {
        Status(3, QStringLiteral("Digite uma mensagem"));
        REdtEnviar->setFocus();
        return;
    }
    if (envio.Resultado == TChat::TResultado::Longa) {
        Status(3, QStringLiteral("Mensagem com mais de 2.000 caracteres"));
        return;
    }
    Status(3, QStringLiteral("Mensagem enviada"));
    REdtEnviar->clear();
    // Loads only after the last shown number, so the new message appears without reloading the
    // day.
    CarregarMensagens();
    REdtEnviar->setFocus();
}

void TFrmChat::EnviarEmoticon(const QString& codigo)
{
    // An emoticon is sent as its code in plain RTF; the conversation's date and mode are left as
    // they are.
    if (!Conectado() || FDestino < 0)
        return;
    TChat::TEnvio envio;
    if (Erro([&] { envio = FChat.EnviarTexto(FDestinoPerfil, FDestino, TChat::RtfDe(codigo), FNotificar); }))
        return;
    Status(2, QStringLiteral("Texto enviado"));
    REdtEnviar->clear();
    MostrarEmoticons(false);
    CarregarMensagens();
    REdtEnviar->setFocus();
}

void TFrmChat::EmotionClick()
{
    if (FDestino < 0) {
        Status(2, SelecioneDestino);
        return;
    }
    MostrarEmoticons(true);
}

void TFrmChat::MostrarEmoticons(bool mostrar)
{
    PnlEmoticons->setVisible(mostrar);
}

void TFrmChat::ImgArquivoClick()
{
    if (!Conectado())
        return;
    if (FDestino < 0) {
        Status(3, SelecioneDestino);
        return;
    }
    // An empty path means the choice was cancelled.
    const QString caminho = EscolherArquivo ? EscolherArquivo() : QString();
    if (caminho.isEmpty())
        return;
    TChat::TEnvio envio;
    if (Erro([&] { envio = FChat.EnviarArquivo(FDestinoPerfil, FDestino, caminho, FNotificar); }))
        return;
    switch (envio.Resultado) {
    case TChat::TResultado::ArquivoGrande:
        // The limit is read again and shown in whole megabytes.
        Dialogos().Aviso(QStringLiteral("O arquivo passa do limite de %1 MB.").arg(FChat.LimiteArquivo() / (1024 * 1024)));
        return;
    case TChat::TResultado::ExtensaoInvalida:
        Dialogos().Aviso(QStringLiteral("Extensão de arquivo não permitida."));
        return;
    case TChat::TResultado::ArquivoIlegivel:
        Dialogos().Aviso(QStringLiteral("Não foi possível ler o arquivo."));
        return;
    // The remaining result is Enviado, since SemDestino cannot occur after the FDestino check.
    default:
        break;
    }
    Status(3, QStringLiteral("Arquivo enviado"));
    REdtEnviar->clear();
    CarregarMensagens();
}

void TFrmChat::Formatar(const std::function<void(QTextCharFormat&)>& mudar)
{
    QTextCursor c = REdtEnviar->textCursor();
    // The change applies to the format at the cursor. Without a selection, the word under the
    // cursor receives it, and mergeCurrentCharFormat makes text typed next use it too.
    QTextCharFormat formato = c.charFormat();
    mudar(formato);
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(formato);
    REdtEnviar->mergeCurrentCharFormat(formato);
    REdtEnviar->setFocus();
}

// --- conversation ------------------------------------------------------------------------

int TFrmChat::LarguraPainel() const
{
    // The panel width leaves 80 pixels of the visible area for the row margins, including the
    // 50-pixel indent of the viewer's own messages.
    return ScrollConversa->viewport()->width() - 80;
}

QList<TPainelMensagem*> TFrmChat::Paineis() const
{
    // findChildren searches recursively, which is needed because each panel sits inside a row
    // widget.
    return FConteudo->findChildren<TPainelMensagem*>();
}

void TFrmChat::LimparPaineis()
{
    // Everything but the final stretch is removed, and deleting a row widget deletes its panel.
    // FNumero restarts, so the next load numbers from 1.
    while (FLista->count() > 1) {
        QLayoutItem* item = FLista->takeAt(0);
        delete item->widget();
        delete item;
    }
    FNumero = 0;
}

void TFrmChat::Acrescentar(const TMensagemChat& m)
{
    auto* linha = new QWidget(FConteudo);
    auto* h = new QHBoxLayout(linha);
    // Own messages stand further in.
    h->setContentsMargins(m.Propria ? 50 : 5, 0, 0, 0);
    // Panels are numbered 1, 2, ... in display order. A click in a panel pauses loading, and its
    // download request goes to Baixar.
    auto* painel = new TPainelMensagem(m, ++FNumero, LarguraPainel(), linha);
    connect(painel, &TPainelMensagem::Baixar, this, &TFrmChat::Baixar);
    connect(painel, &TPainelMensagem::Clicado, this, &TFrmChat::Pausar);
    h->addWidget(painel);
    h->addStretch(1);
    // Each row is inserted before the trailing stretch, so the newest row is last.
    FLista->insertWidget(FLista->count() - 1, linha);
}

void TFrmChat::CarregarMensagens()
{
    if (!Conectado())
        return;
    // A changed date clears the panels and resets Ultima to -1, so the whole day loads; otherwise
    // only messages after Ultima come.
    if (FConversa.IniciarCarga())
        LimparPaineis();
    QList<TMensagemChat> novas;
    if (Erro([&] { novas = FChat.Carregar(FConversa.DataMostrada(), FConversa.Ultima()); }))
        return;
    for (const TMensagemChat& m : novas) {
        Acrescentar(m);
        // Carregar orders by Ordem, so after the loop Ultima holds the highest number shown.
        FConversa.Mostrada(m.Ordem);
    }
    if (!novas.isEmpty()) {
        FConteudo->adjustSize();
        // Scrolling waits for the next event-loop pass, when the layout has grown and the scroll
        // bar's maximum covers the new rows.
        QTimer::singleShot(0, this, [this] {
            ScrollConversa->verticalScrollBar()->setValue(ScrollConversa->verticalScrollBar()->maximum());
        });
    }
}

void TFrmChat::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Each panel's width follows the new viewport width.
    for (TPainelMensagem* p : Paineis())
        p->DefinirLargura(LarguraPainel());
}

void TFrmChat::Baixar(int ordemMensagem)
{
    const QString doc = QDir(FContexto.Sessao.FRaiz_Dados).filePath(QStringLiteral("Doc"));
    // The default folder Doc under the data root is created if missing, so the dialog can open
    // there.
    QDir().mkpath(doc);
    const QString pasta = EscolherPasta ? EscolherPasta(doc) : QString();
    // Cancelling the folder choice downloads nothing.
    if (pasta.isEmpty() || !Conectado())
        return;
    std::optional<TArquivoChat> arquivo;
    // Without an attachment or a row, nothing is written.
    if (Erro([&] { arquivo = FChat.LerArquivo(ordemMensagem); }) || !arquivo)
        return;
    QString erro;
    // Gravar picks a cleaned, unused name in the folder and never replaces a file; on success the
    // folder is opened.
    const QString gravado = TChatArquivo::Gravar(pasta, arquivo->Nome, arquivo->Extensao, arquivo->Dados, &erro);
    if (gravado.isEmpty()) {
        Dialogos().Erro(QStringLiteral("Não foi possível gravar o arquivo: ") + erro);
        return;
    }
    if (AbrirPasta)
        AbrirPasta(pasta);
}

// --- date --------------------------------------------------------------------------------

void TFrmChat::LblDataClick()
{
    // Loading stops while the calendar is open, and EscolherData decides whether it resumes;
    // Escape only hides the calendar and leaves loading paused.
    TimerMensagens->stop();
    FConversa.Pausar();
    Calendario->setSelectedDate(FConversa.DataMostrada());
    Calendario->move(0, 0);
    Calendario->show();
    Calendario->raise();
    Calendario->setFocus();
}

void TFrmChat::EscolherData(const QDate& dia)
{
    // Loading resumes only when today is chosen; the changed date makes CarregarMensagens clear
    // and reload the whole day.
    FConversa.EscolherData(dia, QDate::currentDate());
    Calendario->hide();
    AtualizarData();
    AplicarAutomatico();
    CarregarMensagens();
}

bool TFrmChat::eventFilter(QObject* o, QEvent* e)
{
    if (o == LblData && e->type() == QEvent::MouseButtonPress) {
        LblDataClick();
        return true;
    }
    if (o == Calendario && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        Calendario->hide();
        return true;
    }
    if (o == REdtEnviar && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Return and keypad Enter both send, with or without modifiers, and the key never reaches
        // the editor.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            ImgEnviarClick();
            return true;   // no line break
        }
    }
    // The click is not consumed, so it still reaches the editor or the conversation after pausing.
    if (e->type() == QEvent::MouseButtonPress
        && (o == REdtEnviar->viewport() || o == ScrollConversa->viewport() || o == FConteudo))
        Pausar();
    return QWidget::eventFilter(o, e);
}
