/*
 * Builds the general parameters window: one tab of switches and number fields that write each
 * change straight to the database through TParametrosGerais, and two tabs for the login and
 * background pictures. FChaves maps each column to its box, FImagens holds the picture waiting to
 * be saved for each column, and Extensao the suffix of the last file loaded. Every time the window
 * is shown, it re-reads all values and re-checks who may use the database console. Steps that
 * reach the database run inside Proteger, which shows database errors and quietly drops a
 * TAbortoSilencioso.
 */
#include "U_ParametrosGerais.h"

#include "uGerais.h"
#include "uParametrosSql.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// These column names are both the keys written to the database and the way to pick which label and
// cached picture a step acts on.
const QString Login = QStringLiteral("Imagem_Login");
const QString Fundo = QStringLiteral("Imagem_Fundo");

// Exceptions of other types are not caught here and go on to the caller.
void Proteger(const std::function<void()>& passo)
{
    try {
        passo();
    } catch (const TAbortoSilencioso&) {
    } catch (const TErroBanco& e) {
        Dialogos().Erro(e.Mensagem());
    }
}
} // namespace

TF_Parametros::TF_Parametros(TContexto contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto), FParametros(contexto.Conexao)
{
    setObjectName(QStringLiteral("TF_Parametros"));
    setWindowTitle(QStringLiteral("Parâmetros Gerais"));
    auto* raiz = new QVBoxLayout(this);
    auto* abas = new QTabWidget(this);
    abas->setObjectName(QStringLiteral("PgCtrlParametros"));
    raiz->addWidget(abas, 1);

    auto* consulta = new QWidget;
    auto* layout = new QVBoxLayout(consulta);
    // Each box is named Ck plus its column, recorded in FChaves, and writes every toggle at once
    // under that column.
    auto caixa = [&](QWidget* dono, QLayout* onde, const QString& coluna, const QString& texto) {
        auto* c = new QCheckBox(texto, dono);
        c->setObjectName(QStringLiteral("Ck") + coluna);
        onde->addWidget(c);
        FChaves.insert(coluna, c);
        connect(c, &QCheckBox::toggled, this, [this, coluna](bool ligado) {
            Proteger([&] { FParametros.Gravar(coluna, ligado); });
        });
        return c;
    };
    CkObrigar_Queixas = caixa(consulta, layout, QStringLiteral("Obrigar_Queixas"), QStringLiteral("Obrigar Queixas"));
    CkObrigar_Conduta = caixa(consulta, layout, QStringLiteral("Obrigar_Conduta"), QStringLiteral("Obrigar Conduta"));
    auto* grupo = new QGroupBox(QStringLiteral("Atualização Existente no Banco"), consulta);
    auto* grupoLayout = new QVBoxLayout(grupo);
    CkChecar_Versao = caixa(grupo, grupoLayout, QStringLiteral("Checar_Versao"), QStringLiteral("Checar"));
    CkObrigar_Versao = caixa(grupo, grupoLayout, QStringLiteral("Obrigar_Versao"), QStringLiteral("Nova Versão Automática"));
    CkForcar_Versao = caixa(grupo, grupoLayout, QStringLiteral("Forcar_Versao"), QStringLiteral("Forçar Existente no Banco"));
    CkForcar_Versao->setToolTip(QStringLiteral("Mesmo a versão do terminal sendo superior!"));
    layout->addWidget(grupo);
    CkHabilitar_Caixa_Atendimento = caixa(consulta, layout, QStringLiteral("Habilitar_Caixa_Atendimento"),
                                          QStringLiteral("Habilitar Caixa no Atendimento"));
    auto* linhaChat = new QHBoxLayout;
    // A labelled number whose new value is written when the user leaves the field.
    auto numero = [&](const QString& nome, const QString& rotulo, int maximo, auto gravar) {
        linhaChat->addWidget(new QLabel(rotulo, consulta));
        auto* campo = new QSpinBox(consulta);
        campo->setObjectName(nome);
        campo->setRange(1, maximo);
        // editingFinished fires on Enter or when the field loses focus; gravar is a member of
        // TParametrosGerais called on FParametros with the value, which the range keeps between 1
        // and maximo (500 MB for the chat file, 3600 s for reports).
        connect(campo, &QSpinBox::editingFinished, this, [this, campo, gravar] {
            Proteger([&] { (FParametros.*gravar)(campo->value()); });
        });
        linhaChat->addWidget(campo);
        return campo;
    };
    EdtTamanho_Max_Arquivo_Chat = numero(QStringLiteral("EdtTamanho_Max_Arquivo_Chat"),
                                         QStringLiteral("Tamanho máximo de arquivo no Chat (MB):"), 500,
                                         &TParametrosGerais::GravarTamanhoArquivoChat);
    linhaChat->addSpacing(20);
    EdtTempo_Limite_Relatorio = numero(QStringLiteral("EdtTempo_Limite_Relatorio"),
                                       QStringLiteral("Tempo limite de cada consulta dos relatórios (s):"), 3600,
                                       &TParametrosGerais::GravarTempoLimiteRelatorio);
    linhaChat->addStretch();
    layout->addLayout(linhaChat);
    BtnComandoBanco = new QPushButton(QStringLiteral("Comando no Banco"), consulta);
    BtnComandoBanco->setObjectName(QStringLiteral("BtnComandoBanco"));
    // Stays disabled until DefinirConsole supplies a console.
    BtnComandoBanco->setEnabled(false);
    connect(BtnComandoBanco, &QPushButton::clicked, this, [this] {
        // Checked again at click time, since the user signed in may have changed since the button
        // was enabled.
        if (!FContexto.Sessao.FAdministrador) {
            Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
            return;
        }
        Dialogos().Aviso(QStringLiteral("Não usar essa parte do sistema sem conhecimento de SQL!"));
        if (FAbrirConsole)
            FAbrirConsole();
    });
    BtnAbrirArquivo = new QPushButton(QStringLiteral("Abrir Arquivos de Parâmetros"), consulta);
    BtnAbrirArquivo->setObjectName(QStringLiteral("BtnAbrirArquivo"));
    connect(BtnAbrirArquivo, &QPushButton::clicked, this, &TF_Parametros::AbrirArquivoParametros);
    layout->addWidget(BtnComandoBanco);
    layout->addWidget(BtnAbrirArquivo);
    layout->addStretch();
    abas->addTab(consulta, QStringLiteral("Consulta Médica"));
    // MontarImagem fills Img_Login and Img_Fundo through its reference argument, so both exist
    // after these lines.
    abas->addTab(MontarImagem(Login, Img_Login), QStringLiteral("Imagem de Login"));
    abas->addTab(MontarImagem(Fundo, Img_Fundo), QStringLiteral("Imagem de Fundo"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);

    // openUrl returns false when the desktop has nothing that opens the file, which
    // AbrirArquivoParametros turns into a warning.
    AbrirNoEditor = [](const QString& arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    EscolherArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Imagem"), QString(), QStringLiteral("PNG (*.png)"));
    };
    resize(560, 440);
}

QWidget* TF_Parametros::MontarImagem(const QString& coluna, QLabel*& imagem)
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    imagem = new QLabel(aba);
    imagem->setObjectName(coluna == Login ? QStringLiteral("Img_Login") : QStringLiteral("Img_Fundo"));
    imagem->setToolTip(QStringLiteral("Clique 2x para alterar"));
    imagem->setMinimumSize(320, 240);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setFrameShape(QFrame::Box);
    imagem->setScaledContents(false);
    // The filter sends double clicks on the label to eventFilter, which opens the file chooser.
    imagem->installEventFilter(this);
    layout->addWidget(imagem, 1);
    auto* botoes = new QHBoxLayout;
    auto* salvar = new QToolButton(aba);
    salvar->setObjectName(QStringLiteral("BtnSalvar_") + coluna);
    salvar->setText(QStringLiteral("Salvar"));
    auto* apagar = new QToolButton(aba);
    apagar->setObjectName(QStringLiteral("BtnApagar_") + coluna);
    apagar->setText(QStringLiteral("Apagar Imagem"));
    connect(salvar, &QToolButton::clicked, this, [this, coluna] { Salvar(coluna); });
    connect(apagar, &QToolButton::clicked, this, [this, coluna] { Apagar(coluna); });
    botoes->addWidget(salvar);
    botoes->addWidget(apagar);
    botoes->addStretch();
    layout->addLayout(botoes);
    return aba;
}

QLabel* TF_Parametros::Imagem(const QString& coluna) const
{
    // Any column other than Login gives the background label.
    return coluna == Login ? Img_Login : Img_Fundo;
}

void TF_Parametros::DefinirConsole(std::function<void()> abrir)
{
    FAbrirConsole = std::move(abrir);
    // Enabled only when a console was supplied and the current user is an administrator.
    BtnComandoBanco->setEnabled(bool(FAbrirConsole) && FContexto.Sessao.FAdministrador);
}

void TF_Parametros::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The screen outlives sign-outs: the console follows whoever is signed in now.
    BtnComandoBanco->setEnabled(bool(FAbrirConsole) && FContexto.Sessao.FAdministrador);
    // Pictures re-read from the database come with no suffix, so a suffix from an earlier file
    // load is dropped.
    Extensao.clear();
    Ler();
}

void TF_Parametros::Ler()
{
    Proteger([this] {
        const TParametrosGerais::TChaves c = FParametros.Ler();
        // Setting the boxes writes the same values back, as a click would.
        CkObrigar_Queixas->setChecked(c.Obrigar_Queixas);
        CkObrigar_Conduta->setChecked(c.Obrigar_Conduta);
        CkChecar_Versao->setChecked(c.Checar_Versao);
        CkObrigar_Versao->setChecked(c.Obrigar_Versao);
        CkForcar_Versao->setChecked(c.Forcar_Versao);
        CkHabilitar_Caixa_Atendimento->setChecked(c.Habilitar_Caixa_Atendimento);
        EdtTamanho_Max_Arquivo_Chat->setValue(FParametros.TamanhoArquivoChat());
        EdtTempo_Limite_Relatorio->setValue(FParametros.TempoLimiteRelatorio());
        // Each picture is cleared before decoding, so a column with nothing stored, or with data
        // that is neither PNG nor JFIF, ends blank and absent from FImagens, and Salvar then
        // writes nothing for it.
        for (const QString& coluna : {Login, Fundo}) {
            FImagens.remove(coluna);
            Imagem(coluna)->clear();
            const QString texto = FParametros.Imagem(coluna);
            const QString tipo = TGerais::Retorna_Extensao_Base64(texto);
            QImage img;
            if (tipo == u"PNG")
                img = TGerais::PNGFromBase64(texto);
            else if (tipo == u"JFIF")
                img = TGerais::JPGFromBase64(texto);
            if (!img.isNull()) {
                FImagens.insert(coluna, img);
                // The label shows a copy scaled to its current size with the aspect ratio kept;
                // FImagens keeps the full-size image for saving.
                Imagem(coluna)->setPixmap(QPixmap::fromImage(img).scaled(Imagem(coluna)->size(), Qt::KeepAspectRatio));
            }
        }
    });
}

bool TF_Parametros::eventFilter(QObject* o, QEvent* e)
{
    // Only double clicks on the two picture labels are consumed; every other event goes on to the
    // base class.
    if (e->type() == QEvent::MouseButtonDblClick && (o == Img_Login || o == Img_Fundo)) {
        CarregarArquivo(o == Img_Login ? Login : Fundo);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TF_Parametros::CarregarArquivo(const QString& coluna)
{
    // Empty when no chooser is set or the user cancels, and nothing changes.
    const QString arquivo = EscolherArquivo ? EscolherArquivo() : QString();
    if (arquivo.isEmpty())
        return;
    if (!QFileInfo::exists(arquivo)) {
        Dialogos().Erro(QStringLiteral("Arquivo não existe."));
        return;
    }
    QImage img(arquivo);
    if (img.isNull()) {
        Dialogos().Erro(QStringLiteral("Imagem inválida."));
        return;
    }
    // The picture is only shown and cached here; nothing reaches the database until Salvar.
    FImagens.insert(coluna, img);
    Imagem(coluna)->setPixmap(QPixmap::fromImage(img).scaled(Imagem(coluna)->size(), Qt::KeepAspectRatio));
    // One suffix is shared by both pictures, so the last file loaded sets it: picking foto.png
    // gives PNG.
    Extensao = QFileInfo(arquivo).suffix().toUpper();
}

void TF_Parametros::Salvar(const QString& coluna)
{
    // Nothing loaded or read for this column means nothing is written.
    if (!FImagens.contains(coluna))
        return;
    Proteger([&] {
        FParametros.GravarImagem(coluna, FImagens.value(coluna), Extensao);
        StatusBar1->showMessage(QStringLiteral("Imagem gravada com sucesso!"));
    });
}

void TF_Parametros::Apagar(const QString& coluna)
{
    Proteger([&] {
        // The cached picture and the label are cleared before the database call, so they stay
        // cleared even if ApagarImagem throws.
        FImagens.remove(coluna);
        Imagem(coluna)->clear();
        FParametros.ApagarImagem(coluna);
        StatusBar1->showMessage(QStringLiteral("Imagem removida com sucesso!"));
    });
}

void TF_Parametros::AbrirArquivoParametros()
{
    // The file name is appended directly to the program folder, so that folder text has to end in
    // a separator.
    const QString arquivo = FContexto.Sessao.FArquivo_Config.isEmpty()
        ? FContexto.Sessao.FDiretorio_Executavel + QStringLiteral("Config.ini")
        : FContexto.Sessao.FArquivo_Config;
    if (!QFileInfo::exists(arquivo)) {
        Dialogos().Aviso(QStringLiteral("Arquivo Config.ini não encontrado."));
        return;
    }
    // No text editor tied to .ini files on this desktop: say where the file is.
    if (!AbrirNoEditor(arquivo))
        Dialogos().Aviso(QStringLiteral("Nenhum editor de texto disponível para abrir o arquivo de parâmetros.\n"
                                        "Abra-o manualmente: ")
                         + QDir::toNativeSeparators(arquivo));
}
