/*
 * Builds the calculator's main window by hand at fixed pixel positions: the output name and type
 * fields, the expression edit, a column of command buttons, a keypad grid laid out from
 * kKeypadRows, and the menus. Keypad clicks go through KeyClick to InsertAtCaret, InsertFunction
 * or InsertFunction2, which rewrite Expr's text and then place its caret. Process gathers the
 * expression, target, type index and image folders into a request, passes it to ProcessExpression
 * with a yes/no callback, and reports the outcome in the status bar and in message boxes. ReClass
 * hands the same widgets and values to ReclassifyCommand, and file choices go through
 * ChooseRaster, which shortens names that lie in image folders.
 */
#include "calculator/Main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <exception>

#include "calculator/CommandSteps.h"
#include "calculator/Processing.h"
#include "calculator/RastelloIcon.h"
#include "calculator/ReClass.h"
#include "calculator/Settings.h"
#include "platform/ProgramOptions.h"
#include "platform/qt/BusyCursor.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/UiServices.h"

namespace {

// The client's fixed size; the constructor takes the status bar's hint height off kClientHeight,
// so the client and the status bar together span kClientHeight under the menu bar.
constexpr int kClientWidth = 761;
constexpr int kClientHeight = 297;
// The one filter used by both the open and the save dialog in ChooseRaster.
const char* const kRasterFilter = "Idrisi raster (*.rst *.RST)";

// An edit that keeps the caret where it was when focus arrives by the
// keyboard, instead of selecting all of its text.
class TNoAutoSelectEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // The caret and selection are read before the base handler runs, because that handler may
    // select all of the text when focus comes by the keyboard; if it created a selection where
    // there was none, the caret goes back to where it was, e.g. 5. A selection the user already
    // had is left alone.
    void focusInEvent(QFocusEvent* event) override
    {
        const int caret = cursorPosition();
        const bool hadSelection = hasSelectedText();
        QLineEdit::focusInEvent(event);
        if (!hadSelection && hasSelectedText()) setCursorPosition(caret);
    }
};

// Auto-default is turned off so the button never becomes the default button that Enter would
// press.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(false);
    return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

// Both paths go through cleanPath and are compared ignoring case, so "D:/img/", "D:/img" and
// "d:/IMG/./" all count as one folder.
bool SameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// Keeps the list's order and converts each entry with toStdString, the form that FirstImageFolder
// and the processing and reclass requests take.
TImageFolders ToImageFolders(const QStringList& list)
{
    TImageFolders folders;
    for (const QString& folder : list) folders.push_back(folder.toStdString());
    return folders;
}

// The number in the user's own decimal separator, as the status bar shows it.
QString WithLocalDecimalPoint(QString text)
{
    // With a locale whose separator is a comma, "3.5" becomes "3,5"; every point in the text is
    // replaced, not only the first.
    const QString point = QLocale::system().decimalPoint();
    if (point != ".") text.replace('.', point);
    return text;
}

} // namespace

// Row and column give each key's grid cell. Insert keys insert Text as it is, Function keys insert
// Text plus "()", and Function2 keys insert Text plus "(,)". None keys get no click connection. A
// caption can differ from its text: "^X" inserts "^". The fourth row has ten keys, so its last
// cell stays empty.
const std::vector<std::vector<TKeypadKey>> kKeypadRows = {
    {{"B7", "7", "7", TKeyAction::Insert},
     {"B8", "8", "8", TKeyAction::Insert},
     {"B9", "9", "9", TKeyAction::Insert},
     {"BSlash", "/", "/", TKeyAction::Insert},
     {"BLP", "(", "(", TKeyAction::Insert},
     {"BRP", ")", ")", TKeyAction::Insert},
     {"Babs", "abs", "abs", TKeyAction::Function},
     {"Bsin", "sin", "sin", TKeyAction::Function},
     {"Basin", "arcsin", "arcsin", TKeyAction::Function},
     {"Bmin", "min", "min", TKeyAction::Function2},
     {"Band", "and", "", TKeyAction::None}},
    {{"B4", "4", "4", TKeyAction::Insert},
     {"B5", "5", "5", TKeyAction::Insert},
     {"B6", "6", "6", TKeyAction::Insert},
     {"Bstar", "*", "*", TKeyAction::Insert},
     {"BLB", "[", "[", TKeyAction::Insert},
     {"BRB", "]", "]", TKeyAction::Insert},
     {"Bsqrt", "sqrt", "sqrt", TKeyAction::Function},
     {"Bcos", "cos", "cos", TKeyAction::Function},
     {"Bacos", "arccos", "arccos", TKeyAction::Function},
     {"Bmax", "max", "max", TKeyAction::Function2},
     {"Bor", "or", "", TKeyAction::None}},
    {{"B1", "1", "1", TKeyAction::Insert},
     {"B2", "2", "2", TKeyAction::Insert},
     {"B3", "3", "3", TKeyAction::Insert},
     {"Bminus", "-", "-", TKeyAction::Insert},
     {"Bup", "^X", "^", TKeyAction::Insert},
     {"Blt", "<", "<", TKeyAction::Insert},
     {"Ble", "<=", "<=", TKeyAction::Insert},
     {"Btan", "tan", "tan", TKeyAction::Function},
     {"Batan", "arctan", "arctan", TKeyAction::Function},
     {"Bnot", "not", "not", TKeyAction::Function},
     {"Bxor", "xor", "", TKeyAction::None}},
    {{"B0", "0", "0", TKeyAction::Insert},
     {"Bpoint", ".", ".", TKeyAction::Insert},
     {"Bminus2", "-", "-", TKeyAction::Insert},
     {"Bplus", "+", "+", TKeyAction::Insert},
     {"Bgt", ">", ">", TKeyAction::Insert},
     {"Bge", ">=", ">=", TKeyAction::Insert},
     {"Beq", "=", "=", TKeyAction::Insert},
     {"Bne", "<>", "<>", TKeyAction::Insert},
     {"Bexp", "exp", "exp", TKeyAction::Function},
     {"Bln", "ln", "ln", TKeyAction::Function}},
};

// The fixed-size constraint makes the dialog take its layout's size and stops the user resizing
// it; the context-help button is removed from the title bar flags.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("About Rastello");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setObjectName("ProgramIcon");
    icon->setPixmap(RastelloIcon());
    layout->addWidget(icon);
    auto* product = new QLabel("Quillmere Rastello", this);
    QFont bold = product->font();
    bold.setBold(true);
    product->setFont(bold);
    layout->addWidget(product);
    layout->addWidget(new QLabel(QString("Version ") + ProgramVersion(), this));
    layout->addWidget(new QLabel("Authors:", this));
    layout->addWidget(new QLabel("The Quillmere developers", this));
    layout->addWidget(new QLabel("and the users who sent their rasters", this));
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The order of steps matters: the status bar comes first because the client's height depends on
// its size hint, the widgets are built before setFixedSize(sizeHint()) so the hint includes them,
// and the keypad reads client->height(), so it must come after the client's size is fixed.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle("Rastello");
    setWindowIcon(QIcon(RastelloIcon()));
    setFont(QFont("Arial", 9));

    StatusBar = statusBar();
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);

    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight - StatusBar->sizeHint().height());
    setCentralWidget(client);
    CreateFields(client);
    CreateButtons(client);
    CreateKeypad(client);
    CreateMenus();
    setFixedSize(sizeHint());
    // The window keeps its size, so its title bar offers no maximise button;
    // without the customise hint the window manager would add one anyway.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The dialogs are parented to the form, so Qt deletes them with it; each is shown modally
    // later through exec().
    SettingsForm = new TSettingsForm(this);
    SettingsForm->setObjectName("SettingsForm");
    ReClassForm = new TReClassForm(this);
    AboutBox = new TAboutBox(this);
    AboutBox->setObjectName("AboutBox");
}

void TMainForm::CreateFields(QWidget* client)
{
    Label1 = NewLabel(client, "Label1", "Output file name :", QRect(8, 12, 116, 20));
    Target = new QLineEdit(client);
    Target->setObjectName("Target");
    Target->setGeometry(126, 10, 390, 24);
    Label2 = NewLabel(client, "Label2", " = ", QRect(518, 12, 26, 20));
    SetDest = NewButton(client, "SetDest", "Set file", QRect(548, 9, 92, 26));
    connect(SetDest, &QPushButton::clicked, this, &TMainForm::SetDestClick);
    DestType = new QComboBox(client);
    DestType->setObjectName("DestType");
    DestType->addItems({"byte", "integer", "real"});
    // Shown as "real" with no item chosen: no choice means real output.
    DestType->setPlaceholderText("real");
    // With no item chosen, currentIndex() gives -1, and that value is what RunProcess and
    // ReClassClick pass on as DestTypeIndex.
    DestType->setCurrentIndex(-1);
    DestType->setGeometry(648, 10, 105, 24);

    Label3 = NewLabel(client, "Label3", "Expression to process :", QRect(8, 42, 200, 18));
    // The edit that keeps its caret when focus arrives, so keypad insertions land where the user
    // left off.
    Expr = new TNoAutoSelectEdit(client);
    Expr->setObjectName("Expr");
    QFont bold = Expr->font();
    bold.setBold(true);
    Expr->setFont(bold);
    Expr->setGeometry(8, 62, 745, 26);
}

void TMainForm::CreateButtons(QWidget* client)
{
    // The buttons stack down in 36-pixel steps from y = 98, in a column to the right of the
    // keypad, which ends at x = 8 + 584 = 592.
    const int left = 600;
    const int width = 153;
    Process = NewButton(client, "Process", "Process expression", QRect(left, 98, width, 30));
    connect(Process, &QPushButton::clicked, this, &TMainForm::ProcessClick);
    InserImage = NewButton(client, "InserImage", "Insert Image", QRect(left, 134, width, 30));
    connect(InserImage, &QPushButton::clicked, this, &TMainForm::InserImageClick);
    Clear = NewButton(client, "Clear", "Clear expression", QRect(left, 170, width, 30));
    connect(Clear, &QPushButton::clicked, this, &TMainForm::ClearClick);
    ReClass = NewButton(client, "ReClass", "ReClassification", QRect(left, 206, width, 30));
    connect(ReClass, &QPushButton::clicked, this, &TMainForm::ReClassClick);
    BClose = NewButton(client, "BClose", "Close", QRect(left, 242, width, 30));
    connect(BClose, &QPushButton::clicked, this, &TMainForm::BCloseClick);

    // No expression file format exists: these two stay hidden, without action.
    SaveExp = NewButton(client, "SaveExp", "Save expression", QRect(left, 98, width, 26));
    SaveExp->hide();
    OpenExp = NewButton(client, "OpenExp", "Open expression", QRect(left, 130, width, 26));
    OpenExp->hide();
}

void TMainForm::CreateKeypad(QWidget* client)
{
    auto* keypad = new QWidget(client);
    keypad->setObjectName("Keypad");
    // The keypad fills the client's height below y = 98, leaving a 4-pixel bottom margin; with
    // Ignored size policies the grid shares that space evenly among the keys.
    keypad->setGeometry(8, 98, 584, client->height() - 98 - 4);
    auto* grid = new QGridLayout(keypad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(3);
    for (std::size_t row = 0; row < kKeypadRows.size(); ++row) {
        for (std::size_t column = 0; column < kKeypadRows[row].size(); ++column) {
            const TKeypadKey& key = kKeypadRows[row][column];
            auto* button = new QPushButton(key.Caption, keypad);
            button->setObjectName(key.Name);
            button->setAutoDefault(false);
            // NoFocus keeps a click from taking focus away from Expr, so its caret and selection
            // survive for InsertAtCaret to read.
            button->setFocusPolicy(Qt::NoFocus);
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            if (key.Action != TKeyAction::None)
                connect(button, &QPushButton::clicked, this, [this, &key] { KeyClick(key); });
            grid->addWidget(button, static_cast<int>(row), static_cast<int>(column));
        }
    }
}

void TMainForm::CreateMenus()
{
    QMenu* file = menuBar()->addMenu("File");
    // No expression file format exists: the two items have no action.
    OpenExpression1 = file->addAction("&Open expression");
    OpenExpression1->setObjectName("OpenExpression1");
    OpenExpression1->setShortcut(QKeySequence("Ctrl+O"));
    SaveExpression1 = file->addAction("Save Expression");
    SaveExpression1->setObjectName("SaveExpression1");
    SaveExpression1->setShortcut(QKeySequence("Ctrl+S"));
    file->addSeparator();
    Exit1 = file->addAction("Exit");
    Exit1->setObjectName("Exit1");
    Exit1->setShortcut(QKeySequence("Alt+F4"));
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);

    QMenu* settings = menuBar()->addMenu("Settings");
    FoldersforImages1 = settings->addAction("Folders for Images...");
    FoldersforImages1->setObjectName("FoldersforImages1");
    connect(FoldersforImages1, &QAction::triggered, this, &TMainForm::FoldersforImages1Click);

    QMenu* help = menuBar()->addMenu("Help");
    About1 = help->addAction("About");
    About1->setObjectName("About1");
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
}

void TMainForm::CentreOnScreen()
{
    // With no screen the window is left where it is.
    QScreen* screen = this->screen();
    if (!screen) return;
    QRect work = screen->availableGeometry();
    QSize size = frameGeometry().size();
    // The frame geometry includes the title bar; for example, a 1920 x 1040 work area at (0, 0)
    // and a 777 x 360 frame give move(571, 340).
    move(work.left() + (work.width() - size.width()) / 2, work.top() + (work.height() - size.height()) / 2);
}

void TMainForm::KeyClick(const TKeypadKey& key)
{
    switch (key.Action) {
    case TKeyAction::Insert: InsertAtCaret(key.Text); break;
    case TKeyAction::Function: InsertFunction(key.Text); break;
    case TKeyAction::Function2: InsertFunction2(key.Text); break;
    case TKeyAction::None: break;
    }
}

void TMainForm::InsertAtCaret(const QString& text)
{
    // A selection is not replaced: the text goes in at the selection's start. For example, "a+b"
    // with the caret at 1 and the text "*" becomes "a*+b" with the caret at 2. setText resets the
    // caret, so the position is set again afterwards.
    const int caret = Expr->hasSelectedText() ? Expr->selectionStart() : Expr->cursorPosition();
    const QString old = Expr->text();
    Expr->setText(old.left(caret) + text + old.mid(caret));
    Expr->setFocus();
    Expr->setCursorPosition(caret + static_cast<int>(text.size()));
}

void TMainForm::InsertFunction(const QString& name)
{
    InsertAtCaret(name + "()");
    // InsertAtCaret leaves the caret after ")", so one step back puts it between the parentheses;
    // "sin" in an empty edit gives "sin()" with the caret at 4.
    Expr->setCursorPosition(Expr->cursorPosition() - 1);
}

void TMainForm::InsertFunction2(const QString& name)
{
    // Two steps back from after ")" put the caret before the comma; "min" in an empty edit gives
    // "min(,)" with the caret at 4.
    InsertAtCaret(name + "(,)");
    Expr->setCursorPosition(Expr->cursorPosition() - 2);
}

void TMainForm::ClearClick()
{
    // The status bar is cleared too, since it may still show the last number or error.
    Expr->clear();
    StatusBar->clearMessage();
}

void TMainForm::BCloseClick()
{
    close();
}

void TMainForm::Exit1Click()
{
    close();
}

void TMainForm::FoldersforImages1Click()
{
    SettingsForm->exec();
}

void TMainForm::About1Click()
{
    AboutBox->exec();
}

// Asks for a raster, at first in the first image folder; returns the name
// to use: bare when its folder is an image folder (any of them for an
// operand, the first for the output, where bare names go), else the full
// path. Empty when the user cancelled.
QString TMainForm::ChooseRaster(bool forOutput)
{
    // The folders are read on each call, so changes made in the settings form take effect at the
    // next choice.
    const QStringList folders = ReadImageFolders();
    TFileDialogRequest request;
    request.Filter = kRasterFilter;
    request.Folder = QString::fromStdString(FirstImageFolder(ToImageFolders(folders)));
    // The command asks before it overwrites, and deletes both old files.
    request.ConfirmOverwrite = false;
    const QString chosen = forOutput
                               ? ChooseFileName(this, TFileDialogKind::Save, QStringLiteral("SetFile"), request)
                               : ChooseFileName(this, TFileDialogKind::Open, QStringLiteral("InsertImage"), request);
    // A cancelled dialog returns an empty string, and callers then leave their fields untouched.
    if (chosen.isEmpty()) return {};

    const QFileInfo file(chosen);
    // For the output only the first folder counts. With folders "D:/a" and "D:/b", choosing
    // "D:/b/x.rst" gives "x.rst" for an operand but the full path for the output.
    const QStringList candidates = forOutput ? folders.mid(0, 1) : folders;
    for (const QString& folder : candidates)
        if (SameFolder(folder, file.path())) return file.fileName();
    return chosen;
}

void TMainForm::InserImageClick()
{
    try {
        const QString name = ChooseRaster(false);
        // The square brackets mark the name as a raster operand in the expression.
        if (!name.isEmpty()) InsertAtCaret("[" + name + "]");
    } catch (const std::exception& e) {
        ShowErrorBox(this, ErrorText(e));
    }
}

void TMainForm::SetDestClick()
{
    try {
        const QString name = ChooseRaster(true);
        if (!name.isEmpty()) Target->setText(name);
    } catch (const std::exception& e) {
        ShowErrorBox(this, ErrorText(e));
    }
}

void TMainForm::ReClassClick()
{
    TBusyCursor busy;
    // The window record carries the form, the Expr edit itself rather than its text, and the
    // current target, type index, folders and status bar to the reclass command.
    TReclassWindow window;
    window.Window = this;
    window.Expr = Expr;
    window.Target = Target->text();
    window.DestTypeIndex = DestType->currentIndex();
    window.ImageFolders = ToImageFolders(ReadImageFolders());
    window.StatusBar = StatusBar;
    ReclassifyCommand(*ReClassForm, window);
}

void TMainForm::ProcessClick()
{
    try {
        // The busy cursor lives inside the try block, so it is destroyed during unwinding and the
        // normal cursor is back before any handler shows a box.
        TBusyCursor busy;
        RunProcess();
    } catch (const EExpressionError& e) {
        // Handlers are tried in order, so for an expression error the faulty position is selected
        // in Expr before its message is shown.
        SelectErrorPosition(*Expr, e.Position);
        ShowFailure(QString::fromUtf8(e.what()));
    } catch (const QMError& e) {
        ShowFailure(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // Faults of input/output or arithmetic: shown as the program's own
        // error report shows them, the status bar left as it was.
        ShowErrorBox(this, ErrorText(e));
    }
}

void TMainForm::RunProcess()
{
    TProcessRequest request;
    request.Expression = Expr->text().toStdString();
    request.Target = Target->text().toStdString();
    request.DestTypeIndex = DestType->currentIndex();
    request.ImageFolders = ToImageFolders(ReadImageFolders());
    TProcessCallbacks callbacks;
    // Processing asks its questions through this callback; only a Yes answer returns true.
    callbacks.AskYesNo = [this](const std::string& question) {
        return Ui().MessageBox(this, "Question", QString::fromStdString(question), TMsgIcon::Question,
                               TMsgButtons::YesNo) == TMsgResult::Yes;
    };

    const TProcessResult result = ProcessExpression(request, callbacks);
    const QString message = QString::fromStdString(result.Message);
    switch (result.Outcome) {
    case TProcessOutcome::Number: {
        // A numeric result is shown in both the status bar and an information box, with the local
        // decimal separator.
        const QString text = WithLocalDecimalPoint(message);
        StatusBar->showMessage(text);
        Ui().MessageBox(this, "Information", text, TMsgIcon::Information);
        break;
    }
    case TProcessOutcome::Written:
        Ui().MessageBox(this, "Information", message, TMsgIcon::Information);
        break;
    case TProcessOutcome::Prohibited:
        Ui().MessageBox(this, "Warning", message, TMsgIcon::Warning);
        break;
    case TProcessOutcome::Refused:
        // A refusal was the user's answer or a destination that will not do;
        // the status bar is cleared either way.
        StatusBar->clearMessage();
        // A refusal with an empty message only clears the status bar and shows no box.
        if (!message.isEmpty()) Ui().MessageBox(this, "Error", message, TMsgIcon::Error);
        break;
    }
}

void TMainForm::ShowFailure(const QString& message)
{
    // The status bar always takes the message, so an empty one clears it; the error box appears
    // only for text that is not empty.
    StatusBar->showMessage(message);
    if (!message.isEmpty()) Ui().MessageBox(this, "Error", message, TMsgIcon::Error);
}
