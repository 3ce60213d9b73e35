/*
 * Lets an administrator publish an executable into the database with a signed seal, and save a
 * published file back to disk. The constructor refuses other users by throwing, builds the
 * controls and fills the grid from TAtualizacoes::Listar. BuscaArquivo first asks for the
 * executable and the secret key, then reads the file's version, seals a manifest with
 * Assinatura::Selar, passes it to TAtualizacoes::Publicar and reloads the grid. Extrair reads the
 * current row's file by name and writes it into a chosen folder. Every file or folder choice goes
 * through a replaceable std::function member, and an empty result stops the action.
 */
#include "UGravaAtualizacoes.h"

#include "uAssinatura.h"
#include "uAtualizacoes.h"
#include "app/uConfig.h"
#include "app/uGerais.h"
#include "app/uParametrosSql.h"
#include "app/uVersao.h"
#include "platform/db/uErroBanco.h"
#include "platform/ui/uDialogos.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QUrl>
#include <QVBoxLayout>

TFrmGravaAtualizacoes::TFrmGravaAtualizacoes(TContexto& contexto, QWidget* parent)
    : QWidget(parent, Qt::Window), FContexto(contexto)
{
    setObjectName(QStringLiteral("TFrmGravaAtualizacoes"));
    setWindowTitle(QStringLiteral("Grava Atualizações"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 420);
    // Throwing here stops construction, so no window exists for a user without the administrator
    // flag; the warning is the only feedback.
    if (!FContexto.Sessao.FAdministrador) {
        // The menu checks too; a screen that opens from elsewhere must not publish.
        Dialogos().Aviso(QStringLiteral("Sem permissão para esse recurso!"));
        throw TAbortoSilencioso();
    }

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Minha Versão Atual:"), this);
    LblVersaoAtual = new QLabel(QString::fromLatin1(VersaoAplicacao()), this);
    LblVersaoAtual->setObjectName(QStringLiteral("LblVersaoAtual"));
    LblVersaoAtual->setStyleSheet(QStringLiteral("font-weight: bold;"));
    topo->addWidget(rotulo);
    topo->addWidget(LblVersaoAtual);
    topo->addStretch();
    BtnBuscaArquivo = new QPushButton(QStringLiteral("Busca Arquivo"), this);
    BtnBuscaArquivo->setObjectName(QStringLiteral("BtnBuscaArquivo"));
    BtnExtrair = new QPushButton(QStringLiteral("Extrair"), this);
    BtnExtrair->setObjectName(QStringLiteral("BtnExtrair"));
    CkAbrirPasta = new QCheckBox(QStringLiteral("Abrir pasta"), this);
    CkAbrirPasta->setObjectName(QStringLiteral("CkAbrirPasta"));
    CkAbrirPasta->setChecked(true);
    CkRetorno = new QCheckBox(QStringLiteral("Retorno a versão anterior"), this);
    CkRetorno->setObjectName(QStringLiteral("CkRetorno"));
    CkRetorno->setToolTip(QStringLiteral("Publica uma versão mais antiga que a publicada; as estações só a instalam "
                                         "com Forçar Versão."));
    topo->addWidget(CkRetorno);
    topo->addWidget(BtnBuscaArquivo);
    topo->addWidget(BtnExtrair);
    topo->addWidget(CkAbrirPasta);
    layout->addLayout(topo);

    // Six columns, in the order CarregarGrade fills them; only the path column stretches.
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Versão"), QStringLiteral("Caminho"),
                                        QStringLiteral("Data/Hora"), QStringLiteral("Tamanho"), QStringLiteral("Assinado")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(LblStatus);

    // The default choosers open Qt file dialogs; tests swap these members before calling
    // BuscaArquivo or Extrair.
    EscolherExecutavel = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Executável a publicar"), QString(),
                                            QStringLiteral("Quelvora (quelvora Quelvora.exe);;Todos (*)"));
    };
    EscolherChave = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Chave de assinatura"), QString(),
                                            QStringLiteral("Chave de assinatura (*.chave);;Todos (*)"));
    };
    EscolherPasta = [this](const QString& inicial) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta de destino"), inicial);
    };
    AbrirPasta = [](const QString& pasta) { QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); };

    connect(BtnBuscaArquivo, &QPushButton::clicked, this, &TFrmGravaAtualizacoes::BuscaArquivo);
    connect(BtnExtrair, &QPushButton::clicked, this, &TFrmGravaAtualizacoes::Extrair);
    CarregarGrade();
}

void TFrmGravaAtualizacoes::CarregarGrade()
{
    // Each call rebuilds every row from a fresh listing. setRowCount drops rows beyond the new
    // count, and setItem replaces the items in the rows that remain.
    const QList<TAtualizacoes::TLinha> linhas = TAtualizacoes(FContexto.Conexao).Listar();
    DBGrid1->setRowCount(int(linhas.size()));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    for (int i = 0; i < linhas.size(); ++i) {
        const auto& l = linhas[i];
        // The size uses the Brazilian locale, so 1048576 bytes shows as 1,00 MiB. The date keeps
        // seconds.
        const QStringList textos{l.Nome, l.Versao, l.Caminho, l.DataHora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                 br.formattedDataSize(l.Tamanho), l.Assinado ? QStringLiteral("Sim") : QStringLiteral("Não")};
        for (int c = 0; c < textos.size(); ++c)
            DBGrid1->setItem(i, c, new QTableWidgetItem(textos[c]));
    }
    DBGrid1->resizeColumnsToContents();
    // Selects the first row when there is one.
    if (!linhas.isEmpty())
        DBGrid1->selectRow(0);
}

void TFrmGravaAtualizacoes::BuscaArquivo()
{
    // Cancelling either choice ends the action before any file is read or any key is used.
    const QString caminho = EscolherExecutavel ? EscolherExecutavel() : QString();
    if (caminho.isEmpty())
        return;
    const QString arquivoChave = EscolherChave ? EscolherChave() : QString();
    if (arquivoChave.isEmpty())
        return;
    QString erro;
    // The key is checked before the executable is read. A missing or malformed key file shows the
    // reason LerChaveSecreta gives.
    const auto chave = Assinatura::LerChaveSecreta(arquivoChave, &erro);
    if (!chave) {
        Dialogos().Erro(erro);
        return;
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Dialogos().Erro(QStringLiteral("Não foi possível ler %1: %2").arg(caminho, arquivo.errorString()));
        return;
    }
    const QByteArray bytes = arquivo.readAll();
    // The version comes from the chosen file, not from the running program shown in
    // LblVersaoAtual, and it is the version that goes into the seal.
    const QString versao = GetBuildInfo(caminho);
    const bool retorno = CkRetorno->isChecked();
    // A return asks for confirmation. Declining publishes nothing and leaves CkRetorno checked,
    // because the reset below is skipped.
    if (retorno
        && !Dialogos().Pergunta(QStringLiteral("Publicar a versão %1 como retorno a uma versão anterior? As estações "
                                               "com versão mais nova voltarão a ela.").arg(versao)))
        return;
    // The seal signs the version, the bare file name, the size, the SHA-256 and the return flag.
    // ConferirArquivo accepts an older version only when that flag is set.
    const QByteArray selo = Assinatura::Selar(
        Assinatura::TManifesto::De(bytes, versao, QFileInfo(caminho).fileName(), retorno), *chave);
    try {
        // When Publicado has no value, Publicar refused and Erro explains why. Existente and
        // MaisAntigo each get their own warning; any other value passes without a message.
        const auto resultado = TAtualizacoes(FContexto.Conexao).Publicar(caminho, bytes, versao, selo);
        if (!resultado.Publicado)
            Dialogos().Aviso(resultado.Erro);
        else if (*resultado.Publicado == TAtualizacoes::TPublicado::Existente)
            Dialogos().Aviso(QStringLiteral("Versão já existente na base!"));
        else if (*resultado.Publicado == TAtualizacoes::TPublicado::MaisAntigo)
            Dialogos().Aviso(QStringLiteral("Versão mais antiga que a publicada"));
    } catch (const TErroBanco& e) {
        // A database failure is reported, and the code still goes on to the reset and reload
        // below.
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
    // Cleared after every attempt that got this far, so the next publication is a normal one
    // unless the box is checked again.
    CkRetorno->setChecked(false);
    CarregarGrade();
    show();
}

void TFrmGravaAtualizacoes::Extrair()
{
    const int linha = DBGrid1->currentRow();
    // currentRow is -1 when the grid is empty, and a row without an item has nothing to extract.
    if (linha < 0 || !DBGrid1->item(linha, 0))
        return;
    const QString nome = DBGrid1->item(linha, 0)->text();
    const QString pasta = EscolherPasta ? EscolherPasta(RaizDados()) : QString();
    if (pasta.isEmpty())
        return;
    LblStatus->setText(pasta);
    try {
        const auto publicado = TAtualizacoes(FContexto.Conexao).Ler(nome);
        // When the name is not found or the contents are empty, the action ends without a message.
        if (!publicado || publicado->Bytes.isEmpty())
            return;
        // The name comes from the database: only its bare file name is written.
        const QString destino = QDir(pasta).filePath(QFileInfo(nome).fileName());
        QFile saida(destino);
        // Truncate overwrites a file of the same name. A short write counts as a failure; for
        // example, 900 of 1000 bytes written reports the error.
        if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate) || saida.write(publicado->Bytes) != publicado->Bytes.size()) {
            Dialogos().Erro(QStringLiteral("Não foi possível gravar %1: %2").arg(destino, saida.errorString()));
            return;
        }
        saida.close();
        // The folder opens only after the file has been written in full and closed.
        if (CkAbrirPasta->isChecked() && AbrirPasta)
            AbrirPasta(pasta);
    } catch (const TErroBanco& e) {
        Dialogos().Erro(QStringLiteral("Erro: ") + e.Mensagem());
    }
}
