// The users screen's "Dados Básicos" tab: the person, the professional and the photo.

#include "U_Usuario.h"
#include "U_UsuarioInterno.h"
#include "platform/ui/uEdicao.h"

#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "app/u_Principal.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QValidator>

// Builds the basics page and returns it without a parent, so whoever adds it to a tab takes
// ownership. Every widget member it sets, from CBoxPerfil to ImgApagarFoto, is null until this has
// run. The left column holds the profile, the type and the two groups; the right column holds the
// photo.
QWidget* TF_Usuarios::MontarBasicos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("Tab_Basicos"));
    auto* layout = new QHBoxLayout(aba);
    auto* esquerda = new QVBoxLayout;

    auto* perfil = new QHBoxLayout;
    CBoxPerfil = Lista(aba, QStringLiteral("CBoxPerfil"));
    ImgNovoPerfil = Figura(aba, QStringLiteral("ImgNovoPerfil"), QStringLiteral("Cadastrar Novo"));
    perfil->addWidget(new QLabel(QStringLiteral("Perfil do Usuário ( Permissões )"), aba));
    perfil->addWidget(CBoxPerfil, 1);
    perfil->addWidget(ImgNovoPerfil);
    esquerda->addLayout(perfil);
    // The "+" beside the profile opens the TF_Perfil_Usuario registration by its class name,
    // running inside Acao like the other buttons here.
    connect(ImgNovoPerfil, &QToolButton::clicked, this,
            [this] { Acao([this] { AbrirCadastro(QStringLiteral("TF_Perfil_Usuario")); }); });

    auto* tipo = new QHBoxLayout;
    CBoxTipo = Lista(aba, QStringLiteral("CBoxTipo"));
    // The items get indices 0, 1 and 2 in this order (Outro, Atendente, Profissional), so
    // inserting an item shifts every index after it.
    CBoxTipo->addItems({QStringLiteral("Outro"), QStringLiteral("Atendente"), QStringLiteral("Profissional")});
    tipo->addWidget(new QLabel(QStringLiteral("Tipo"), aba));
    tipo->addWidget(CBoxTipo);
    tipo->addStretch();
    ImgCarregarCombos = Figura(aba, QStringLiteral("ImgCarregarCombos"), QStringLiteral("Carregar Combos"));
    tipo->addWidget(ImgCarregarCombos);
    esquerda->addLayout(tipo);
    // Qt emits currentIndexChanged for changes made by code as well as by the user, so filling the
    // record also runs MostrarGrupoTipo.
    connect(CBoxTipo, &QComboBox::currentIndexChanged, this, &TF_Usuarios::MostrarGrupoTipo);
    connect(ImgCarregarCombos, &QToolButton::clicked, this, [this] { Acao([this] { CarregarListasProfissional(); }); });

    GpBoxColaborador = Grupo(aba, QStringLiteral("GpBoxColaborador"), QStringLiteral("Colaborador"));
    auto* colaborador = new QFormLayout(GpBoxColaborador);
    CBoxUnidade = Lista(GpBoxColaborador, QStringLiteral("CBoxUnidade"));
    CkBoxRestringirUnidade = new QCheckBox(QStringLiteral("Só permitir agendar nessa undade"), GpBoxColaborador);
    CkBoxRestringirUnidade->setObjectName(QStringLiteral("CkBoxRestringirUnidade"));
    colaborador->addRow(QStringLiteral("Unidade de Atendimento "), CBoxUnidade);
    colaborador->addRow(QString(), CkBoxRestringirUnidade);
    esquerda->addWidget(GpBoxColaborador);

    GpBoxProfissional = Grupo(aba, QStringLiteral("GpBoxProfissional"), QStringLiteral("Dados do Profissional"));
    auto* prof = new QGridLayout(GpBoxProfissional);
    CBoxEspecialidade = Lista(GpBoxProfissional, QStringLiteral("CBoxEspecialidade"));
    ImgNovaEspecialidade = Figura(GpBoxProfissional, QStringLiteral("ImgNovaEspecialidade"), QStringLiteral("Cadastrar Nova"));
    CBoxPreConsulta = Lista(GpBoxProfissional, QStringLiteral("CBoxPreConsulta"));
    ImgNovaPreConsulta = Figura(GpBoxProfissional, QStringLiteral("ImgNovaPreConsulta"), QStringLiteral("Cadastrar Nova"));
    // One validator is shared by both alert fields and is parented to the form, so it outlives
    // either edit. It accepts 0 to 6 digits: "" and "123456" pass, while "1234567" and "12a" are
    // refused.
    auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this);
    EdtAvisarNormais = new QLineEdit(GpBoxProfissional);
    EdtAvisarNormais->setObjectName(QStringLiteral("EdtAvisarNormais"));
    EdtAvisarNormais->setValidator(digitos);
    EdtAvisarNormais->setMaximumWidth(90);
    EdtAvisarRetornos = new QLineEdit(GpBoxProfissional);
    EdtAvisarRetornos->setObjectName(QStringLiteral("EdtAvisarRetornos"));
    EdtAvisarRetornos->setValidator(digitos);
    EdtAvisarRetornos->setMaximumWidth(90);
    edt_CRM = new QLineEdit(GpBoxProfissional);
    edt_CRM->setObjectName(QStringLiteral("edt_CRM"));
    // The edit itself caps the CRM at 20 characters; it has no validator, so any text is accepted.
    edt_CRM->setMaxLength(20);
    edt_CRM->setMaximumWidth(200);
    edt_CPF = new QLineEdit(GpBoxProfissional);
    edt_CPF->setObjectName(QStringLiteral("edt_CPF"));
    edt_CPF->setMaximumWidth(200);
    edt_CPF->setToolTip(QStringLiteral("CPF do profissional: a receita assinada exige que seja o do titular do certificado."));
    // The validator allows from 0 to 11 digits, so a partial value such as "123" is still accepted
    // here; only letters and a twelfth digit are blocked.
    edt_CPF->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), edt_CPF));
    edt_Valor = new QLineEdit(GpBoxProfissional);
    edt_Valor->setObjectName(QStringLiteral("edt_Valor"));
    edt_Valor->setAlignment(Qt::AlignRight);
    edt_Valor->setMaximumWidth(140);
    // Up to 17 digits or dots, then an optional comma with up to 4 decimals. "1.250,50" passes,
    // and so does "1250.5" because dots are free in the integer part. "12,34567" is refused.
    edt_Valor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,17}(,[0-9]{0,4})?")), edt_Valor));
    BtnHorariosProfissional = new QPushButton(QStringLiteral("Horários"), GpBoxProfissional);
    BtnHorariosProfissional->setObjectName(QStringLiteral("BtnHorariosProfissional"));
    prof->addWidget(new QLabel(QStringLiteral("Especialidade do Médico"), GpBoxProfissional), 0, 0);
    prof->addWidget(CBoxEspecialidade, 0, 1, 1, 2);
    prof->addWidget(ImgNovaEspecialidade, 0, 3);
    prof->addWidget(new QLabel(QStringLiteral("Usar Pré-Consulta"), GpBoxProfissional), 1, 0);
    prof->addWidget(CBoxPreConsulta, 1, 1, 1, 2);
    prof->addWidget(ImgNovaPreConsulta, 1, 3);
    prof->addWidget(new QLabel(QStringLiteral("Avisar T. Normais p/ dia"), GpBoxProfissional), 2, 0);
    prof->addWidget(EdtAvisarNormais, 2, 1);
    prof->addWidget(new QLabel(QStringLiteral("Avisar T. Retornos p/ dia"), GpBoxProfissional), 3, 0);
    prof->addWidget(EdtAvisarRetornos, 3, 1);
    prof->addWidget(new QLabel(QStringLiteral("CRM"), GpBoxProfissional), 4, 0);
    prof->addWidget(edt_CRM, 4, 1);
    prof->addWidget(new QLabel(QStringLiteral("CPF"), GpBoxProfissional), 5, 0);
    prof->addWidget(edt_CPF, 5, 1);
    prof->addWidget(new QLabel(QStringLiteral("Valor da Consulta"), GpBoxProfissional), 6, 0);
    prof->addWidget(edt_Valor, 6, 1);
    prof->addWidget(BtnHorariosProfissional, 6, 2, 1, 2);
    // The certificate rows are added to the same grid starting at row 7, right after Valor in row
    // 6. Any row added above must move this start.
    MontarCertificado(prof, 7);
    esquerda->addWidget(GpBoxProfissional);
    esquerda->addStretch();
    connect(ImgNovaEspecialidade, &QToolButton::clicked, this,
            [this] { Acao([this] { AbrirCadastro(QStringLiteral("TF_Especilidade")); }); });
    connect(ImgNovaPreConsulta, &QToolButton::clicked, this,
            [this] { Acao([this] { AbrirCadastro(QStringLiteral("TF_Cadastro_PreConsulta")); }); });
    // Enter moves to the returns field only when something was typed; on an empty field the focus
    // stays.
    connect(EdtAvisarNormais, &QLineEdit::returnPressed, this, [this] {
        if (!EdtAvisarNormais->text().isEmpty())
            EdtAvisarRetornos->setFocus();
    });
    // The checks run in order: first a code, then a specialty (Escolhido > 0), then a loaded
    // Ordem. With code "12" and a specialty chosen but FOrdem still -1, the click does nothing and
    // shows no message.
    connect(BtnHorariosProfissional, &QPushButton::clicked, this, [this] {
        Acao([this] {
            if (edt_Codigo->text().trimmed().isEmpty()) {
                Dialogos().Aviso(QStringLiteral("Grave antes!"));
                return;
            }
            if (Escolhido(CBoxEspecialidade) <= 0) {
                Dialogos().Aviso(QStringLiteral("Informe a especial e clique em gravar!"));
                return;
            }
            if (FOrdem >= 0)
                AbrirHorarios(FOrdem);
        });
    });

    auto* foto = new QVBoxLayout;
    ImgFoto = new QLabel(aba);
    ImgFoto->setObjectName(QStringLiteral("ImgFoto"));
    // The label has a fixed size because MostrarFoto scales each image to this size.
    ImgFoto->setFixedSize(150, 180);
    ImgFoto->setFrameShape(QFrame::Box);
    ImgFoto->setAlignment(Qt::AlignCenter);
    auto* botoesFoto = new QHBoxLayout;
    ImgCarregarFoto = Figura(aba, QStringLiteral("ImgCarregarFoto"), QStringLiteral("Carregar Foto"));
    ImgApagarFoto = Figura(aba, QStringLiteral("ImgApagarFoto"), QStringLiteral("Remover Foto"));
    botoesFoto->addWidget(ImgCarregarFoto);
    botoesFoto->addWidget(ImgApagarFoto);
    foto->addWidget(ImgFoto);
    foto->addLayout(botoesFoto);
    foto->addStretch();
    connect(ImgCarregarFoto, &QToolButton::clicked, this, [this] { Acao([this] { CarregarFoto(); }); });
    // Removing the photo runs outside Acao. It marks the empty image as a change, unlike a photo
    // that was never loaded, and leaves FExtensao as it was.
    connect(ImgApagarFoto, &QToolButton::clicked, this, [this] {
        MostrarFoto(QImage());
        FFotoAlterada = true;
    });

    // The left column takes all the extra width (stretch 1); the photo column keeps its natural
    // width.
    layout->addLayout(esquerda, 1);
    layout->addLayout(foto);
    return aba;
}

void TF_Usuarios::CarregarFoto()
{
    // An unset hook counts as a cancel, the same as an empty path.
    const QString arquivo = EscolherArquivoFoto ? EscolherArquivoFoto() : QString();
    if (arquivo.isEmpty())
        return;
    // Existence is checked first so that a missing file gets its own message, instead of just
    // producing a null image below.
    if (!QFileInfo::exists(arquivo)) {
        Dialogos().Erro(QStringLiteral("Arquivo não existe."));
        return;
    }
    // Any file Qt cannot decode leaves the image null, whatever its extension.
    const QImage imagem(arquivo);
    if (imagem.isNull()) {
        Dialogos().Erro(QStringLiteral("Não foi possível converter a imagem."));
        return;
    }
    MostrarFoto(imagem);
    // The suffix is kept in upper case: "foto.jpeg" gives "JPEG" and "a.Png" gives "PNG". It is
    // set only after a successful load, so a failed attempt keeps the previous photo, extension
    // and flag.
    FExtensao = QFileInfo(arquivo).suffix().toUpper();
    FFotoAlterada = true;
}

// FFoto keeps the image at full size; only the label gets a copy scaled to fit while keeping its
// proportions. In the 150x180 label, a 300x300 image shows as 150x150, and a 100x100 image is
// enlarged to 150x150. A null image clears the label.
void TF_Usuarios::MostrarFoto(const QImage& foto)
{
    FFoto = foto;
    if (foto.isNull())
        ImgFoto->clear();
    else
        ImgFoto->setPixmap(QPixmap::fromImage(foto).scaled(ImgFoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
