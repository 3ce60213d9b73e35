/*
 * Builds and runs the sign-in dialog, which is also the lock screen when its tag is 1. The code
 * field looks the user up through TSessao when it loses focus or gets Enter or Tab; the lookup
 * refills the unit list and shows the user's name. Confirmar then checks the password and unit and
 * accepts the dialog. Two frames float over the grid outside its layout: the password-change
 * panel, which disables the sign-in controls while it is open, and the user list, which is filled
 * from the database each time it opens and emptied on close. FUltimoCodigo keeps one code from
 * being looked up twice, and FTrocaObrigatoria links a forced password change back to the sign-in.
 */
#include "U_Login.h"
#include "platform/ui/uEdicao.h"

#include "app/uGerais.h"
#include "app/uVersao.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"
#include "platform/ui/uGrade.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A padlock beside "Tela bloqueada", drawn so it shows with any font.
QPixmap ImagemBloqueio(QFont fonte)
{
    // The font is taken by value, so changing it here leaves the caller's font alone; pointSizeF()
    // is negative when the font was set in pixels, and then the size is kept.
    fonte.setBold(true);
    if (fonte.pointSizeF() > 0)
        fonte.setPointSizeF(fonte.pointSizeF() * 1.2);
    const QString texto = QStringLiteral("Tela bloqueada");
    const QFontMetrics m(fonte);
    // Everything is drawn on a 24-unit grid scaled by u; for example, a text height of 18 gives
    // alto 24 and u 1, while a height of 30 gives alto 36 and u 1.5.
    const int alto = qMax(24, m.height() + 6);
    // Width is the icon square, an 8-pixel gap, the text's advance and 4 pixels of margin.
    QPixmap imagem(alto + 8 + m.horizontalAdvance(texto) + 4, alto);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor cor(0xB0, 0x20, 0x20);
    const qreal u = alto / 24.0;
    p.setPen(QPen(cor, 2.4 * u));
    p.setBrush(Qt::NoBrush);
    // The shackle runs up the left leg from y 11 to 8, over a half-circle on the rect from x 7 to
    // 17 (start 180 degrees, sweep -180, so over the top), and down the right leg to y 11, where
    // the body begins.
    QPainterPath arco;
    arco.moveTo(7 * u, 11 * u);
    arco.lineTo(7 * u, 8 * u);
    arco.arcTo(QRectF(7 * u, 2 * u, 10 * u, 11 * u), 180, -180);
    arco.lineTo(17 * u, 11 * u);
    p.drawPath(arco);
    p.setPen(Qt::NoPen);
    p.setBrush(cor);
    // The body covers x 4 to 20 and y 11 to 22, with a white keyhole dot at its centre line.
    p.drawRoundedRect(QRectF(4 * u, 11 * u, 16 * u, 11 * u), 2 * u, 2 * u);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(12 * u, 16 * u), 1.6 * u, 1.6 * u);
    p.setPen(cor);
    p.setFont(fonte);
    // The text box starts after the icon and gap and is centred vertically in the full height.
    p.drawText(QRect(alto + 8, 0, imagem.width() - alto - 8, alto), Qt::AlignVCenter | Qt::AlignLeft, texto);
    return imagem;
}

} // namespace

// The tag picks the title here and the padlock in showEvent; it is reset to 0 only on a successful
// sign-in.
TF_Login::TF_Login(TContexto contexto, int tag, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), FContexto(contexto),
      FSessao(contexto.Conexao, contexto.Sessao), FTag(tag)
{
    setObjectName(QStringLiteral("TF_Login"));
    setWindowTitle(tag == 1 ? QStringLiteral("Tela bloqueada!") : QStringLiteral("Login"));
    setStyleSheet(QStringLiteral("TF_Login { background: #f4f7fb; border: 2px solid #1b4f8a; }"));
    // The layout is built first because CarregarImagem writes into Img_Login, and the two overlay
    // frames are created afterwards so that, as later siblings, they stack above the grid's
    // widgets.
    MontarTela();
    MontarTrocaSenha();
    MontarLista();
    CarregarImagem();
}

void TF_Login::MontarTela()
{
    auto* grade = new QGridLayout(this);
    Img_Login = new QLabel(this);
    Img_Login->setObjectName(QStringLiteral("Img_Login"));
    Img_Login->setFixedSize(220, 220);
    Img_Login->setScaledContents(true);
    // This heading stays visible until CarregarImagem replaces it with a stored picture.
    Img_Login->setText(QStringLiteral("<h1 style='color:#1b4f8a'>Quelvora</h1>"));
    Img_Login->setAlignment(Qt::AlignCenter);
    grade->addWidget(Img_Login, 0, 0, 8, 1);

    // A drawn padlock: the fonts installed have no padlock character.
    ImgBloqueio = new QLabel(this);
    ImgBloqueio->setPixmap(ImagemBloqueio(font()));
    ImgBloqueio->setToolTip(QStringLiteral("Tela bloqueada"));
    ImgBloqueio->setAccessibleName(QStringLiteral("Tela bloqueada"));
    ImgBloqueio->setObjectName(QStringLiteral("ImgBloqueio"));
    ImgBloqueio->hide();
    grade->addWidget(ImgBloqueio, 0, 1, 1, 3);

    grade->addWidget(new QLabel(QStringLiteral("Usuário"), this), 1, 1);
    edt_Codigo = new QLineEdit(this);
    edt_Codigo->setObjectName(QStringLiteral("edt_Codigo"));
    // Only digits, at most 9, so any accepted code fits in an int.
    edt_Codigo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edt_Codigo));
    // The filter catches this field's focus-out and its Enter, Tab, F11 and Down keys.
    edt_Codigo->installEventFilter(this);
    grade->addWidget(edt_Codigo, 1, 2);
    ImgListarUsuarios = new QToolButton(this);
    ImgListarUsuarios->setObjectName(QStringLiteral("ImgListarUsuarios"));
    ImgListarUsuarios->setText(QStringLiteral("Listar Usuários"));
    grade->addWidget(ImgListarUsuarios, 1, 3);
    connect(ImgListarUsuarios, &QToolButton::clicked, this, &TF_Login::AbrirListaUsuarios);

    LblNomeUsuario = new QLabel(this);
    LblNomeUsuario->setObjectName(QStringLiteral("LblNomeUsuario"));
    grade->addWidget(LblNomeUsuario, 2, 2, 1, 2);

    LblAlterarSenha = new QToolButton(this);
    LblAlterarSenha->setObjectName(QStringLiteral("LblAlterarSenha"));
    LblAlterarSenha->setText(QStringLiteral("Senha"));
    LblAlterarSenha->setToolTip(QStringLiteral("Alterar Senha"));
    LblAlterarSenha->setAutoRaise(true);
    grade->addWidget(LblAlterarSenha, 3, 1);
    connect(LblAlterarSenha, &QToolButton::clicked, this, &TF_Login::IniciarTrocaSenha);
    edt_Senha = new QLineEdit(this);
    edt_Senha->setObjectName(QStringLiteral("edt_Senha"));
    MascararSenha(edt_Senha);
    grade->addWidget(edt_Senha, 3, 2);
    // Enter in the password signs in directly, which is why the OK button is not auto-default.
    connect(edt_Senha, &QLineEdit::returnPressed, this, &TF_Login::Confirmar);
    CkBoxExibirSenha = new QCheckBox(this);
    CkBoxExibirSenha->setObjectName(QStringLiteral("CkBoxExibirSenha"));
    CkBoxExibirSenha->setToolTip(QStringLiteral("Exibir Senha"));
    grade->addWidget(CkBoxExibirSenha, 3, 3);
    connect(CkBoxExibirSenha, &QCheckBox::toggled, this, [this](bool exibir) {
        edt_Senha->setEchoMode(exibir ? QLineEdit::Normal : QLineEdit::Password);
        CkBoxExibirSenha->setToolTip(exibir ? QStringLiteral("Ocultar Senha") : QStringLiteral("Exibir Senha"));
    });
    CkBoxExibirSenha->installEventFilter(this);

    grade->addWidget(new QLabel(QStringLiteral("Unidade"), this), 4, 1);
    CBoxUnidadeAtendimento = new QComboBox(this);
    CBoxUnidadeAtendimento->setObjectName(QStringLiteral("CBoxUnidadeAtendimento"));
    // The "Tag" property holds the chosen unit's order, with -1 meaning no unit; Confirmar sends
    // this value, not the combo's index.
    CBoxUnidadeAtendimento->setProperty("Tag", -1);
    grade->addWidget(CBoxUnidadeAtendimento, 4, 2, 1, 2);
    // When the list is cleared or an item has empty text, the Tag falls back to -1; otherwise it
    // takes the item's data, the unit's order.
    connect(CBoxUnidadeAtendimento, &QComboBox::currentIndexChanged, this, [this](int i) {
        CBoxUnidadeAtendimento->setProperty("Tag", i < 0 || CBoxUnidadeAtendimento->currentText().isEmpty()
                                                       ? -1
                                                       : CBoxUnidadeAtendimento->itemData(i).toInt());
    });

    PnlOK = new QPushButton(QStringLiteral("&OK"), this);
    PnlOK->setObjectName(QStringLiteral("PnlOK"));
    PnlOK->setAutoDefault(false);
    grade->addWidget(PnlOK, 5, 2);
    connect(PnlOK, &QPushButton::clicked, this, &TF_Login::Confirmar);

    Image2 = new QToolButton(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setText(QStringLiteral("Fechar Aplicação"));
    grade->addWidget(Image2, 5, 3);
    // done() is called directly because reject() is overridden to do nothing, so Escape cannot
    // close the window.
    connect(Image2, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });

    // The version text is read as Latin-1.
    Label1 = new QLabel(QStringLiteral("V. ") + QString::fromLatin1(VersaoAplicacao()), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    grade->addWidget(Label1, 7, 3, Qt::AlignRight);
}

void TF_Login::MontarTrocaSenha()
{
    PnlAlteraSenha = new QFrame(this);
    PnlAlteraSenha->setObjectName(QStringLiteral("PnlAlteraSenha"));
    PnlAlteraSenha->setFrameShape(QFrame::Box);
    PnlAlteraSenha->setAutoFillBackground(true);
    auto* l = new QGridLayout(PnlAlteraSenha);
    l->addWidget(new QLabel(QStringLiteral("<b>Alterando sua Senha</b>"), PnlAlteraSenha), 0, 0, 1, 2);
    l->addWidget(new QLabel(QStringLiteral("Nova Senha"), PnlAlteraSenha), 1, 0);
    EdtNovaSenha = new QLineEdit(PnlAlteraSenha);
    EdtNovaSenha->setObjectName(QStringLiteral("EdtNovaSenha"));
    l->addWidget(EdtNovaSenha, 1, 1);
    l->addWidget(new QLabel(QStringLiteral("Repetir"), PnlAlteraSenha), 2, 0);
    EdtRepetirNovaSenha = new QLineEdit(PnlAlteraSenha);
    EdtRepetirNovaSenha->setObjectName(QStringLiteral("EdtRepetirNovaSenha"));
    l->addWidget(EdtRepetirNovaSenha, 2, 1);
    for (QLineEdit* e : {EdtNovaSenha, EdtRepetirNovaSenha}) {
        // Both new-password fields are limited to 17 characters.
        e->setMaxLength(17);
        MascararSenha(e);
        e->installEventFilter(this);
    }
    // Enter moves on only when the field has text; an empty Enter does nothing.
    connect(EdtNovaSenha, &QLineEdit::returnPressed, this, [this] {
        if (!EdtNovaSenha->text().isEmpty())
            EdtRepetirNovaSenha->setFocus();
    });
    connect(EdtRepetirNovaSenha, &QLineEdit::returnPressed, this, [this] {
        if (!EdtRepetirNovaSenha->text().isEmpty())
            ConfirmarTrocaSenha();
    });
    BtnConfirmarSenha = new QPushButton(QStringLiteral("Confirmar"), PnlAlteraSenha);
    BtnConfirmarSenha->setObjectName(QStringLiteral("BtnConfirmarSenha"));
    BtnCancelarSenha = new QPushButton(QStringLiteral("Cancelar"), PnlAlteraSenha);
    BtnCancelarSenha->setObjectName(QStringLiteral("BtnCancelarSenha"));
    l->addWidget(BtnConfirmarSenha, 3, 0);
    l->addWidget(BtnCancelarSenha, 3, 1);
    // Enter in the fields decides; no button of the window is a default button.
    BtnConfirmarSenha->setAutoDefault(false);
    BtnCancelarSenha->setAutoDefault(false);
    connect(BtnConfirmarSenha, &QPushButton::clicked, this, &TF_Login::ConfirmarTrocaSenha);
    connect(BtnCancelarSenha, &QPushButton::clicked, this, &TF_Login::CancelarTrocaSenha);
    // The panel has a fixed place and size over the dialog rather than a place in the grid, and
    // stays hidden until IniciarTrocaSenha.
    PnlAlteraSenha->setGeometry(230, 40, 300, 150);
    PnlAlteraSenha->hide();
}

void TF_Login::MontarLista()
{
    LblListandoUsuarios = new QFrame(this);
    LblListandoUsuarios->setObjectName(QStringLiteral("LblListandoUsuarios"));
    LblListandoUsuarios->setFrameShape(QFrame::Box);
    LblListandoUsuarios->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(LblListandoUsuarios);
    auto* barra = new QHBoxLayout;
    EdtFiltrarNome = new QLineEdit(LblListandoUsuarios);
    EdtFiltrarNome->setObjectName(QStringLiteral("EdtFiltrarNome"));
    EdtFiltrarNome->setToolTip(QStringLiteral("Pesquisar Nome"));
    EdtFiltrarNome->installEventFilter(this);
    barra->addWidget(EdtFiltrarNome, 1);
    auto* limpar = new QToolButton(LblListandoUsuarios);
    limpar->setObjectName(QStringLiteral("ImgLimparFiltro"));
    limpar->setText(QStringLiteral("Limpar Filtro (Esc)"));
    barra->addWidget(limpar);
    auto* fechar = new QToolButton(LblListandoUsuarios);
    fechar->setObjectName(QStringLiteral("ImgFecharLista"));
    fechar->setText(QStringLiteral("Fechar Lista"));
    barra->addWidget(fechar);
    l->addLayout(barra);
    DBGridUsuarios = new QTableView(LblListandoUsuarios);
    DBGridUsuarios->setObjectName(QStringLiteral("DBGridUsuarios"));
    DBGridUsuarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridUsuarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridUsuarios->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridUsuarios->installEventFilter(this);
    // The model holds the columns Código, Nome and Perfil; the proxy above it filters and sorts,
    // so grid rows are proxy rows.
    FModeloUsuarios = new QStandardItemModel(0, 3, this);
    FModeloUsuarios->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Perfil")});
    FFiltroUsuarios = new QSortFilterProxyModel(this);
    FFiltroUsuarios->setSourceModel(FModeloUsuarios);
    // The filter matches a substring of column 1, the name, ignoring case.
    FFiltroUsuarios->setFilterKeyColumn(1);
    FFiltroUsuarios->setFilterCaseSensitivity(Qt::CaseInsensitive);
    DBGridUsuarios->setModel(FFiltroUsuarios);
    FFiltroUsuarios->setSortLocaleAware(true);
    DBGridUsuarios->setSortingEnabled(true);
    // Sorting is enabled only after the proxy is set as the grid's model, so it applies to the
    // proxy.
    DBGridUsuarios->sortByColumn(1, Qt::AscendingOrder);   // the list starts in name order
    DBGridUsuarios->horizontalHeader()->setStretchLastSection(true);
    DBGridUsuarios->verticalHeader()->hide();
    l->addWidget(DBGridUsuarios, 1);
    // Names are typed in capitals; the match ignores case either way.
    ForcarMaiusculas(EdtFiltrarNome);
    // textEdited fires only on typing, not on the clear() calls made elsewhere, which reset the
    // filter themselves.
    connect(EdtFiltrarNome, &QLineEdit::textEdited, this, [this](const QString& t) {
        FFiltroUsuarios->setFilterFixedString(t);
    });
    connect(limpar, &QToolButton::clicked, this, [this] {
        EdtFiltrarNome->clear();
        FFiltroUsuarios->setFilterFixedString(QString());
    });
    connect(fechar, &QToolButton::clicked, this, &TF_Login::FecharListaUsuarios);
    connect(DBGridUsuarios, &QTableView::doubleClicked, this, &TF_Login::EscolherDaLista);
    // After a re-sort the selection goes back to the first row, so Enter always has a row to pick.
    connect(DBGridUsuarios->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this] { DBGridUsuarios->selectRow(0); });
    // The list covers the dialog's top-left corner outside the layout and opens hidden.
    LblListandoUsuarios->setGeometry(0, 0, 460, 300);
    LblListandoUsuarios->hide();
}

void TF_Login::CarregarImagem()
{
    try {
        // The stored picture is a Base64 text; an empty text or "-1" means no picture, and the
        // heading is kept.
        const QString texto = TGerais(FContexto.Conexao).Busca_Base64_2(QStringLiteral("KV_Clinica_Parametros"),
                                                                          QStringLiteral("Imagem_Login"));
        if (texto.isEmpty() || texto == u"-1")
            return;
        // Only PNG and JFIF (JPEG) are shown; any other type leaves the heading in place.
        const QString tipo = TGerais::Retorna_Extensao_Base64(texto);
        if (tipo == u"PNG")
            Img_Login->setPixmap(QPixmap::fromImage(TGerais::PNGFromBase64(texto)));
        else if (tipo == u"JFIF")
            Img_Login->setPixmap(QPixmap::fromImage(TGerais::JPGFromBase64(texto)));
    } catch (const TErroBanco& e) {
        // A database error is reported, and the dialog still opens without the picture.
        Dialogos().Erro(e.Mensagem());
    }
}

void TF_Login::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The padlock shows only in lock-screen mode.
    ImgBloqueio->setVisible(FTag == 1);
    const QRect r = frameGeometry();
    // The dialog is centred on the main window when it is visible, otherwise on the screen's free
    // area; for a main window at 100,100 sized 1000x600 and a 500x300 frame, the top-left lands
    // near 349,249.
    const QRect sobre = FContexto.Principal && FContexto.Principal->isVisible()
        ? FContexto.Principal->geometry()
        : screen()->availableGeometry();
    move(sobre.center() - QPoint(r.width() / 2, r.height() / 2));
    edt_Codigo->setFocus();
}

bool TF_Login::eventFilter(QObject* o, QEvent* e)
{
    // Focus-out looks the user up only if the text differs from the last lookup; returning false
    // lets the focus change go on.
    if (e->type() == QEvent::FocusOut && o == edt_Codigo && FUltimoCodigo != edt_Codigo->text()) {
        BuscarUsuario();
        return false;
    }
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    const int tecla = static_cast<QKeyEvent*>(e)->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (o == edt_Codigo) {
        // Enter or Tab with a code looks it up and jumps to the password. Moving focus then fires
        // focus-out, but FUltimoCodigo already matches, so no second lookup runs. With an empty
        // code the key passes through.
        if ((enter || tecla == Qt::Key_Tab) && !edt_Codigo->text().isEmpty()) {
            BuscarUsuario();
            edt_Senha->setFocus();
            return true;
        }
        if (tecla == Qt::Key_F11 || tecla == Qt::Key_Down) {
            AbrirListaUsuarios();
            return true;
        }
    } else if (o == CkBoxExibirSenha && enter) {
        Confirmar();
        return true;
    } else if ((o == EdtNovaSenha || o == EdtRepetirNovaSenha) && tecla == Qt::Key_Escape) {
        CancelarTrocaSenha();
        return true;
    } else if (o == EdtFiltrarNome && tecla == Qt::Key_Escape) {
        FecharListaUsuarios();
        return true;
    } else if (o == DBGridUsuarios) {
        if (enter) {
            EscolherDaLista();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            FecharListaUsuarios();
            edt_Codigo->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TF_Login::BuscarUsuario()
{
    // The code is recorded before the query, even if the query fails, so focus-out and Confirmar
    // do not repeat it.
    FUltimoCodigo = edt_Codigo->text();
    try {
        // The unit list is reloaded only for a non-blank code and starts with no unit chosen.
        if (!FUltimoCodigo.trimmed().isEmpty()) {
            CBoxUnidadeAtendimento->clear();
            for (const auto& u : FSessao.Unidades())
                CBoxUnidadeAtendimento->addItem(u.Nome, u.Ordem);
            CBoxUnidadeAtendimento->setCurrentIndex(-1);
            CBoxUnidadeAtendimento->setProperty("Tag", -1);
        }
        QString rotulo;
        // The label gets whatever text the lookup returns, found or not.
        const auto achado = FSessao.BuscarUsuario(FUltimoCodigo, &rotulo);
        LblNomeUsuario->setText(rotulo);
        if (achado == TSessao::TBusca::Encontrado) {
            const int unidade = FContexto.Sessao.FOrdem_Unidade_Usuario.toInt();
            CBoxUnidadeAtendimento->setProperty("Tag", unidade);
            const int i = CBoxUnidadeAtendimento->findData(unidade);
            // Setting the index runs the combo handler, which writes -1 when the unit is not in
            // the list (i is -1); the Tag is written again below so the user's own unit is still
            // sent.
            CBoxUnidadeAtendimento->setCurrentIndex(i);
            if (i < 0)
                CBoxUnidadeAtendimento->setProperty("Tag", unidade);
        }
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

void TF_Login::Confirmar()
{
    // A code changed since the last lookup, such as one picked from the list, is looked up before
    // checking the password.
    if (edt_Codigo->text() != FUltimoCodigo)
        BuscarUsuario();
    try {
        const QString senha = edt_Senha->text();
        switch (FSessao.Confirmar(senha, CBoxUnidadeAtendimento->property("Tag").toInt())) {
        // Ignorado ends without a message.
        case TSessao::TConfirmacao::Ignorado:
            return;
        case TSessao::TConfirmacao::FalhaLogin:
            Dialogos().Aviso(QStringLiteral("Falha no login"));
            edt_Senha->clear();
            edt_Senha->setFocus();
            return;
        case TSessao::TConfirmacao::UnidadeInativa:
            Dialogos().Aviso(QStringLiteral("Sua unidade está inativada!"));
            return;
        case TSessao::TConfirmacao::Ok:
            break;
        }
        // The built-in administrator password must be replaced before going on.
        if (FSessao.SenhaPadrao(senha)) {
            Dialogos().Aviso(QStringLiteral("Defina uma nova senha para continuar."));
            FTrocaObrigatoria = true;
            IniciarTrocaSenha();
            return;
        }
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    } catch (const std::exception& e) {
        // Hashing can fail (no memory, the library could not start): say so and stay here.
        Dialogos().Erro(QStringLiteral("Não foi possível conferir a senha: ") + QString::fromUtf8(e.what()));
        return;
    }
    // The dialog is accepted only here, after the Ok result and when the password is not the
    // built-in one.
    ImgBloqueio->hide();
    FTag = 0;
    accept();
}

void TF_Login::GarantirApelido()
{
    // The loop ends only when the session's nickname is non-blank, which depends on GravarApelido
    // updating it, or on a database error; a blank or cancelled entry asks again.
    while (FContexto.Sessao.FApelido_Usuario.trimmed().isEmpty()) {
        const auto apelido = Dialogos().Entrada(QStringLiteral("Preenchar o campo abaixo:"), QStringLiteral("Seu apelido"));
        if (!apelido || apelido->trimmed().isEmpty())
            continue;
        try {
            FSessao.GravarApelido(apelido->trimmed());
        } catch (const TErroBanco& e) {
            Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
            return;
        }
    }
}

void TF_Login::HabilitarEntrada(bool sim)
{
    // These are the sign-in controls; the close button is not in the list and stays usable while
    // the panel is open.
    for (QWidget* w : std::initializer_list<QWidget*>{edt_Codigo, edt_Senha, CBoxUnidadeAtendimento, PnlOK,
                                                      CkBoxExibirSenha, ImgListarUsuarios, LblAlterarSenha})
        w->setEnabled(sim);
}

void TF_Login::IniciarTrocaSenha()
{
    // Nothing happens unless the session reports a logged user.
    if (!FContexto.Sessao.Logado())
        return;
    bool confere = false;
    try {
        // The password typed in the sign-in field must match before the panel opens; a mismatch is
        // handled like a failed sign-in.
        confere = FSessao.ConfereSenha(edt_Senha->text());
    } catch (const std::exception& e) {
        Dialogos().Erro(QStringLiteral("Não foi possível conferir a senha: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!confere) {
        Dialogos().Aviso(QStringLiteral("Falha no login"));
        edt_Senha->clear();
        edt_Senha->setFocus();
        return;
    }
    HabilitarEntrada(false);
    EdtNovaSenha->clear();
    EdtRepetirNovaSenha->clear();
    PnlAlteraSenha->show();
    PnlAlteraSenha->raise();
    EdtNovaSenha->setFocus();
}

void TF_Login::ConfirmarTrocaSenha()
{
    // ValidarNovaSenha returns an empty text when both entries are accepted, otherwise the reason;
    // on refusal the panel stays open for another try.
    const QString recusa = TSessao::ValidarNovaSenha(EdtNovaSenha->text(), EdtRepetirNovaSenha->text());
    if (!recusa.isEmpty()) {
        Dialogos().Aviso(recusa);
        return;
    }
    const QString resultado = FSessao.AlterarSenha(edt_Senha->text(), EdtNovaSenha->text(), EdtRepetirNovaSenha->text());
    // Success is recognised only by this exact message text; any other result is shown as an
    // error.
    const bool ok = resultado == u"Senha alterada com sucesso!";
    if (ok)
        Dialogos().Informacao(resultado);
    else
        Dialogos().Erro(resultado);
    // The panel closes and the sign-in controls come back after either outcome.
    PnlAlteraSenha->hide();
    HabilitarEntrada(true);
    if (ok && FTrocaObrigatoria) {
        // The new password signs the user in, as if typed.
        FTrocaObrigatoria = false;
        // Confirmar runs the whole sign-in again with the new password, so SenhaPadrao is checked
        // against that password.
        edt_Senha->setText(EdtNovaSenha->text());
        Confirmar();
        return;
    }
    edt_Senha->clear();
    edt_Codigo->setFocus();
}

void TF_Login::CancelarTrocaSenha()
{
    // A cancelled forced change leaves the dialog open and not signed in, because Confirmar
    // returned before accept().
    FTrocaObrigatoria = false;
    PnlAlteraSenha->hide();
    HabilitarEntrada(true);
    edt_Codigo->setFocus();
}

void TF_Login::AbrirListaUsuarios()
{
    try {
        // The list is refilled from the database each time it opens; on a database error it stays
        // hidden.
        FModeloUsuarios->removeRows(0, FModeloUsuarios->rowCount());
        for (const auto& u : FSessao.ListarUsuarios()) {
            auto* codigo = new QStandardItem(u.Codigo);
            codigo->setData(u.Codigo.toInt(), Qt::UserRole);
            FModeloUsuarios->appendRow({codigo, new QStandardItem(u.Nome), new QStandardItem(u.Perfil)});
        }
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
        return;
    }
    // A filter left from an earlier opening is cleared so every user shows.
    EdtFiltrarNome->clear();
    FFiltroUsuarios->setFilterFixedString(QString());
    AjustarColunas(DBGridUsuarios, 260);
    LblListandoUsuarios->move(0, 0);
    LblListandoUsuarios->show();
    LblListandoUsuarios->raise();
    // The first row is selected and the grid focused, so Enter picks at once.
    DBGridUsuarios->selectRow(0);
    DBGridUsuarios->setFocus();
}

void TF_Login::FecharListaUsuarios()
{
    LblListandoUsuarios->hide();
    // The rows are dropped on close, so each opening shows fresh data.
    FModeloUsuarios->removeRows(0, FModeloUsuarios->rowCount());
}

void TF_Login::EscolherDaLista()
{
    // currentIndex() is a proxy index, so its row is read back through the proxy, where it matches
    // the sorted and filtered view.
    const QModelIndex atual = DBGridUsuarios->currentIndex();
    if (!atual.isValid())
        return;
    // The code is read before FecharListaUsuarios empties the model, which would make the index
    // invalid; the lookup itself waits for focus-out or Enter in the code field.
    edt_Codigo->setText(FFiltroUsuarios->index(atual.row(), 0).data().toString());
    FecharListaUsuarios();
    edt_Codigo->setFocus();
}
