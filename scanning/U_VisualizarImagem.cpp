/*
 * Shows one stored scanned picture in a dialog, with zoom, rotation and storing the turned picture
 * back. The constructor builds a toolbar over a TAreaImagem and then loads the entry given by
 * ordemDigitalizacao through a TDigitalizacoes. The zoom buttons talk to the area directly.
 * Rotation only changes the picture held by the area. The picture in the database changes only
 * when SalvarPosicao succeeds, which then emits PosicaoSalva.
 */
#include "U_VisualizarImagem.h"

#include "U_AreaImagem.h"
#include "uImagemDigitalizada.h"

#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TF_VisualizarImagem::TF_VisualizarImagem(TContexto contexto, int ordemDigitalizacao, const QString& observacao,
                                         QWidget* parent)
    : QDialog(parent), FContexto(contexto), FRegras(contexto.Conexao, contexto.Sessao), FOrdem(ordemDigitalizacao)
{
    setObjectName(QStringLiteral("TF_VisualizarImagem"));
    setWindowTitle(QStringLiteral("Visualizar Imagem"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    // Each call creates a tool button, adds it to the toolbar in call order and returns it, so the
    // order of the calls below is the order on screen.
    auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        barra->addWidget(b);
        return b;
    };
    BtnMais = botao("BtnMais", QStringLiteral("Mais"), QStringLiteral("Mais Zoom"));
    BtnMenos = botao("BtnMenos", QStringLiteral("Menos"), QStringLiteral("Menos Zoom"));
    BtnOriginal = botao("BtnOriginal", QStringLiteral("Original"), QStringLiteral("Tamanho Original"));
    BtnAjustar = botao("BtnAjustar", QStringLiteral("Ajustar"), QStringLiteral("Ajustar à Janela"));
    ImgGirarImagem = botao("ImgGirarImagem", QStringLiteral("Girar Imagem"), QStringLiteral("Girar Imagem"));
    BtnSalvarPosicao = botao("BtnSalvarPosicao", QStringLiteral("Salvar Posição da Imagem"),
                             QStringLiteral("Salvar Posição da Imagem"));
    barra->addSpacing(12);
    barra->addWidget(new QLabel(QStringLiteral("Observação"), this));
    // The observation is shown in capitals and cannot be edited here.
    EdtObservacao = new QLineEdit(observacao.toUpper(), this);
    EdtObservacao->setObjectName(QStringLiteral("EdtObservacao"));
    EdtObservacao->setReadOnly(true);
    barra->addWidget(EdtObservacao, 1);
    raiz->addLayout(barra);
    FArea = new TAreaImagem(this);
    raiz->addWidget(FArea, 1);

    connect(BtnMais, &QToolButton::clicked, FArea, &TAreaImagem::Mais);
    connect(BtnMenos, &QToolButton::clicked, FArea, &TAreaImagem::Menos);
    connect(BtnOriginal, &QToolButton::clicked, FArea, &TAreaImagem::Original);
    connect(BtnAjustar, &QToolButton::clicked, FArea, &TAreaImagem::Ajustar);
    connect(ImgGirarImagem, &QToolButton::clicked, this, &TF_VisualizarImagem::Girar);
    connect(BtnSalvarPosicao, &QToolButton::clicked, this, &TF_VisualizarImagem::SalvarPosicao);
    resize(1000, 680);
    // A database failure while loading is reported, but the dialog is still built and opens with
    // an empty area.
    try {
        Carregar();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}

void TF_VisualizarImagem::Carregar()
{
    // The area is cleared first, so a missing entry leaves it empty rather than showing an earlier
    // picture.
    FArea->Limpar();
    if (const auto e = FRegras.Abrir(FOrdem))
        FArea->DefinirImagem(e->Imagem);
}

void TF_VisualizarImagem::Girar()
{
    // Rotation is a quarter turn counter-clockwise each press, so four presses restore the
    // original orientation; nothing is stored until SalvarPosicao.
    if (!FArea->Vazia())
        FArea->TrocarImagem(ImagemDigitalizada::Girar(FArea->Imagem()));
}

void TF_VisualizarImagem::SalvarPosicao()
{
    // With no picture shown there is nothing to store, and no signal is sent.
    if (FArea->Vazia())
        return;
    try {
        // GravarImagem always stores JPEG and raises TErroBanco when encoding fails, so both
        // encoding and database errors reach the dialog below; PosicaoSalva is emitted only after
        // a successful write.
        FRegras.GravarImagem(FOrdem, FArea->Imagem());
        emit PosicaoSalva();
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}
