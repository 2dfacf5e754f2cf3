<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="fa_IR">
<context>
    <name>BoardAccessibility</name>
    <message>
        <source>قرمز</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>سبز</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>آبي</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>زرد</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>انداختن تاس براي بازيكن %1، با Enter يا فاصله. پس از آن Tab يا جهت‌نماها مهره‌اي را برمي‌گزينند و Enter آن را حركت مي‌دهد؛ شماره ۱ تا ۴ هم مهره‌ي همان شماره را حركت مي‌دهد.</source>
        <translation>Rolls the die for the %1 player, with Enter or Space. Then Tab or the arrow keys choose a piece and Enter moves it; the numbers 1 to 4 also move the piece of that number.</translation>
    </message>
    <message>
        <source>مهره %1 %2</source>
        <translation>%2 piece %1</translation>
    </message>
    <message>
        <source>در لانه</source>
        <translation>in the yard</translation>
    </message>
    <message>
        <source>روي خانه %1</source>
        <translation>on square %1</translation>
    </message>
    <message>
        <source>در ستون خانه، جاي %1</source>
        <translation>in the home column, place %1</translation>
    </message>
    <message>
        <source>تاس: %1</source>
        <translation>Die: %1</translation>
    </message>
    <message>
        <source>تاس بازيكن %1</source>
        <translation>Die of the %1 player</translation>
    </message>
    <message>
        <source>برنده</source>
        <translation>Winner</translation>
    </message>
    <message>
        <source>فاتح</source>
        <translation>Champion</translation>
    </message>
    <message>
        <source>ميهمان</source>
        <translation>Guest</translation>
    </message>
    <message>
        <source>ميزبان</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>%1 قدم</source>
        <translation>Step %1</translation>
    </message>
    <message>
        <source>ارتباط %1: %2</source>
        <translation>%1 link: %2</translation>
    </message>
    <message>
        <source>وضعيت ارتباط بازيكن %1</source>
        <translation>Link state of the %1 player</translation>
    </message>
    <message>
        <source>%1 تاس انداخت: %2.</source>
        <translation>%1 rolled %2.</translation>
    </message>
    <message>
        <source>هيچ مهره‌اي حركت نمي‌كند.</source>
        <translation>No piece can move.</translation>
    </message>
    <message>
        <source>مهره‌هاي قابل حركت: %1.</source>
        <translation>Pieces that can move: %1.</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
    <message>
        <source>وارد مسير شد</source>
        <translation>entered the track</translation>
    </message>
    <message>
        <source>به جاي %1 ستون خانه رسيد</source>
        <translation>reached place %1 of the home column</translation>
    </message>
    <message>
        <source>به خانه %1 رفت</source>
        <translation>went to square %1</translation>
    </message>
    <message>
        <source> و %1 را به لانه برگرداند</source>
        <translation> and sent %1 back to the yard</translation>
    </message>
    <message>
        <source>%1 همه‌ي مهره‌ها را به خانه رساند و %2 شد.</source>
        <translation>%1 brought every piece home and is %2.</translation>
    </message>
    <message>
        <source>بازيكن %1</source>
        <translation>%1 player</translation>
    </message>
    <message>
        <source>تاس %1</source>
        <translation>%1 die</translation>
    </message>
</context>
<context>
    <name>BoardCommands</name>
    <message>
        <source>بازي رها شود و براي بازي تازه به منو برگرديم؟</source>
        <translation>Leave this game and go back to the menu for a new one?</translation>
    </message>
</context>
<context>
    <name>BoardEnding</name>
    <message>
        <source>بازي دوباره</source>
        <translation>Play again</translation>
    </message>
    <message>
        <source>منو</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>بازي تازه با همين بازيكنان</source>
        <translation>A new game with the same players</translation>
    </message>
    <message>
        <source>بازگشت به منوي اصلي</source>
        <translation>Back to the main menu</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
    <message>
        <source>رتبه‌ها: %1</source>
        <translation>Ranking: %1</translation>
    </message>
</context>
<context>
    <name>BoardHelp</name>
    <message>
        <source>## راهنمای بازی</source>
        <translation>## How to play</translation>
    </message>
    <message>
        <source>راهنماي بازي</source>
        <translation>How to play</translation>
    </message>
    <message>
        <source>بستن</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>BoardPicture</name>
    <message>
        <source>به نام خدا</source>
        <translation>In the name of God</translation>
    </message>
    <message>
        <source>تاورين</source>
        <translation>Tavrin</translation>
    </message>
    <message>
        <source>ميزبان</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>ميهمان</source>
        <translation>Guest</translation>
    </message>
</context>
<context>
    <name>BoardTurn</name>
    <message>
        <source> (رايانه)</source>
        <translation> (computer)</translation>
    </message>
    <message>
        <source>تاس‌هاي اخير %1: %2</source>
        <translation>Last rolls of %1: %2</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
    <message>
        <source>نوبت %1</source>
        <translation>%1 to play</translation>
    </message>
    <message>
        <source>تاس‌ها: %1</source>
        <translation>Rolls: %1</translation>
    </message>
</context>
<context>
    <name>BoardWindow</name>
    <message>
        <source>تاس</source>
        <translation>Roll</translation>
    </message>
    <message>
        <source>صدا</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>صداهاي بازي را روشن يا خاموش مي‌كند</source>
        <translation>Turns the game&apos;s sounds on or off</translation>
    </message>
    <message>
        <source>حركت مهره‌ها</source>
        <translation>Piece movement</translation>
    </message>
    <message>
        <source>مهره‌ها خانه به خانه حركت كنند يا يك‌باره به جاي خود بروند</source>
        <translation>Pieces move square by square, or jump to their place at once</translation>
    </message>
    <message>
        <source>!!! پايان بازي تاورين</source>
        <translation>Tavrin: game over!</translation>
    </message>
    <message>
        <source>ميانه صفحه: مهره %1</source>
        <translation>Middle of the board: %1 piece</translation>
    </message>
    <message>
        <source>ميانه صفحه</source>
        <translation>Middle of the board</translation>
    </message>
    <message>
        <source>نشان %1</source>
        <translation>%1 emblem</translation>
    </message>
    <message>
        <source>نشان بازي</source>
        <translation>Game emblem</translation>
    </message>
    <message>
        <source>تاس منصفانه</source>
        <translation>Fair dice</translation>
    </message>
    <message>
        <source>تاس معمولي</source>
        <translation>Ordinary dice</translation>
    </message>
    <message>
        <source>هر تاس از سهم همه‌ي بازيكنان ساخته مي‌شود و هر نسخه‌ي بازي درستي آن را وارسي مي‌كند؛ هيچ نسخه‌اي به تنهايي نمي‌تواند تاس را بگرداند</source>
        <translation>Every roll is made from all players&apos; shares and every copy of the game checks it; no copy alone can bend the dice</translation>
    </message>
    <message>
        <source>هر بازيكن تاس خود را در نسخه‌ي خودش مي‌ريزد؛ درستي تاس‌ها وارسي نمي‌شود</source>
        <translation>Each player rolls in their own copy of the game; the dice are not checked</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: tavrin [--lang fa|en]
       tavrin [--lang fa|en] FILE
       tavrin --audit FILE [FILE...]
       tavrin --serve --port PORT --players N [--computers K]
                      [--strength easy|normal|hard] [--name NAME]

Without options, opens the game&apos;s window; with a saved game, continues
it or shows it in the replay viewer.
With --audit, checks that every roll of a saved game follows from the
seats&apos; fair dice and prints the verdict in one line (exit 0: fair or
not provable; 1: a roll that does not follow; 2: not a game file);
given several copies&apos; files of one game, also whether they agree.
With --lang, speaks Persian (fa) or English (en) whatever the desktop&apos;s language.
With --serve, hosts network games without a window, as tavrin-server
does with the same options; `tavrin --serve --help` describes them.
</source>
        <translation>Usage: tavrin [--lang fa|en]
       tavrin [--lang fa|en] FILE
       tavrin --audit FILE [FILE...]
       tavrin --serve --port PORT --players N [--computers K]
                      [--strength easy|normal|hard] [--name NAME]

Without options, opens the game&apos;s window; with a saved game, continues
it or shows it in the replay viewer.
With --audit, checks that every roll of a saved game follows from the
seats&apos; fair dice and prints the verdict in one line (exit 0: fair or
not provable; 1: a roll that does not follow; 2: not a game file);
given several copies&apos; files of one game, also whether they agree.
With --lang, speaks Persian (fa) or English (en) whatever the desktop&apos;s language.
With --serve, hosts network games without a window, as tavrin-server
does with the same options; `tavrin --serve --help` describes them.
</translation>
    </message>
</context>
<context>
    <name>GamePicture</name>
    <message>
        <source>نمودار بازی</source>
        <translation>Game chart</translation>
    </message>
    <message>
        <source>%1: %2 خانه، %3 زدن، %4 شش از %5 تاس</source>
        <translation>%1: %2 squares, %3 captures, %4 sixes in %5 rolls</translation>
    </message>
    <message>
        <source>پس از %1 نوبت — </source>
        <translation>After %1 turns — </translation>
    </message>
    <message>
        <source>؛ </source>
        <translation>; </translation>
    </message>
    <message>
        <source>پیشروی در هر نوبت</source>
        <translation>Progress turn by turn</translation>
    </message>
    <message>
        <source>نوبت ۰ تا %1 — محور عمودی: مهره‌های به خانه رسیده</source>
        <translation>Turns 0 to %1 — upright: pieces brought home</translation>
    </message>
    <message>
        <source>✕ زدن مهره</source>
        <translation>✕ capture</translation>
    </message>
    <message>
        <source>تاس‌ها: هر عدد، و خط آنچه تاس درست می‌دهد</source>
        <translation>Rolls: each face, and the line a fair die gives</translation>
    </message>
    <message>
        <source>%1 — %2 تاس</source>
        <translation>%1 — %2 rolls</translation>
    </message>
</context>
<context>
    <name>GuestBoard</name>
    <message>
        <source>.ارتباط با سرور قطع شد</source>
        <translation>The connection to the server was lost.</translation>
    </message>
    <message>
        <source>.ميزبان پيام نادرستي فرستاد و بازي قطع شد</source>
        <translation>The host sent a wrong message and the game was broken off.</translation>
    </message>
    <message>
        <source>.ميزبان در تاس تقلب كرد و بازي قطع شد</source>
        <translation>The host cheated with the dice and the game was broken off.</translation>
    </message>
    <message>
        <source>.بازيكن صندلي %1 يا ميزبان در تاس تقلب كرد و بازي قطع شد</source>
        <translation>The player of seat %1 or the host cheated with the dice and the game was broken off.</translation>
    </message>
    <message>
        <source>.بازيكن صندلي %1 در تاس تقلب كرد و رايانه به جاي او بازي مي‌كند</source>
        <translation>The player of seat %1 cheated with the dice; the computer plays in their place.</translation>
    </message>
    <message>
        <source>.ميزبان تاس اين بازيكن را نادرست يافت و ارتباط را قطع كرد</source>
        <translation>The host found this player&apos;s dice wrong and closed the connection.</translation>
    </message>
    <message>
        <source>.بازي شما با بازي ميزبان يكي نبود و دوباره از روي بازي ميزبان ساخته شد</source>
        <translation>Your game differed from the host&apos;s and was rebuilt from the host&apos;s game.</translation>
    </message>
</context>
<context>
    <name>HostBoard</name>
    <message>
        <source>.بازيكن صندلي %1 در تاس تقلب كرد؛ ارتباطش قطع شد و رايانه به جاي او بازي مي‌كند</source>
        <translation>The player of seat %1 cheated with the dice; their connection was closed and the computer plays in their place.</translation>
    </message>
</context>
<context>
    <name>HostReachPanel</name>
    <message>
        <source>درحال باز كردن درگاه در مسيرياب</source>
        <translation>Opening the port on the router</translation>
    </message>
    <message>
        <source>مسيرياب درگاه را باز كرد:</source>
        <translation>The router opened the port:</translation>
    </message>
    <message>
        <source>مسيرياب پاسخ نداد.</source>
        <translation>The router did not answer.</translation>
    </message>
    <message>
        <source>باز كردن درگاه خاموش است.</source>
        <translation>Opening the port is off.</translation>
    </message>
    <message>
        <source>درگاه %1 را در مسيرياب به اين رايانه باز كنيد.</source>
        <translation>Forward port %1 on the router to this computer.</translation>
    </message>
    <message>
        <source>رونوشت</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>رونوشت كد دعوت</source>
        <translation>Copy the invite code</translation>
    </message>
    <message>
        <source>كد دعوت</source>
        <translation>Invite code</translation>
    </message>
</context>
<context>
    <name>HostResume</name>
    <message>
        <source>این پرونده بازی نیمه‌تمام یک میزبان نیست</source>
        <translation>this file is not a host&apos;s unfinished game</translation>
    </message>
    <message>
        <source>صندلی‌ها یا درگاه این بازی درست نیست</source>
        <translation>this game&apos;s seats or port are not right</translation>
    </message>
    <message>
        <source>صندلی‌های رایانه در این بازی درست نیست</source>
        <translation>this game&apos;s computer seats are not right</translation>
    </message>
    <message>
        <source>کارهای این بازی بازی نمی‌شوند</source>
        <translation>this game&apos;s actions do not play</translation>
    </message>
    <message>
        <source>تاس‌هاي اين بازي درست نيست</source>
        <translation>the dice of this game do not follow</translation>
    </message>
</context>
<context>
    <name>HostSetupPanel</name>
    <message>
        <source>تعداد رايانه:</source>
        <translation>Computers:</translation>
    </message>
    <message>
        <source>رايانه</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>تعداد رايانه</source>
        <translation>Number of computers</translation>
    </message>
    <message>
        <source>نام بازيكن ميزبان %1</source>
        <translation>Name of the host player, %1</translation>
    </message>
    <message>
        <source>نشاني ميزبان %1</source>
        <translation>Address of the host %1</translation>
    </message>
</context>
<context>
    <name>HotseatBoard</name>
    <message>
        <source>رايانه</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>رايانه براي اين جايگاه تاس مي‌اندازد</source>
        <translation>The computer rolls for this seat</translation>
    </message>
    <message>
        <source>این بازی ذخیره نمی‌شود: %1</source>
        <translation>This game is not being saved: %1</translation>
    </message>
    <message>
        <source>نمودار بازی</source>
        <translation>Game chart</translation>
    </message>
</context>
<context>
    <name>InfoPanels</name>
    <message>
        <source>تاورين، بازي تخته اي منچ براي دو تا چهار بازيكن
روي يك رايانه يا در شبكه، با ميزبان و ميهمان
هر بازيكن با شش مهره اي را از خانه بيرون مي آورد
و نخستين كسي كه هر چهار مهره را به خانه برساند فاتح است</source>
        <translation>Tavrin, a race board game for two to four players
on one computer or over a network, with a host and guests
A six brings a piece out of the yard
and the first to bring all four pieces home is the champion</translation>
    </message>
    <message>
        <source>نسخه %1.%2.%3 · برنامه: MIT · قلم وزيرمتن: SIL OFL 1.1</source>
        <translation>v%1.%2.%3 · program: MIT · Vazirmatn font: SIL OFL 1.1</translation>
    </message>
    <message>
        <source>قبول</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>نشاني پروژه</source>
        <translation>The project&apos;s address</translation>
    </message>
    <message>
        <source>زبان: %1</source>
        <translation>Language: %1</translation>
    </message>
    <message>
        <source>آيا مي خواهيد از بازي خارج شويد؟</source>
        <translation>Do you want to leave the game?</translation>
    </message>
    <message>
        <source>انصراف</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>InstanceGuard</name>
    <message>
        <source>.بازي درحال اجرا است</source>
        <translation>The game is already running.</translation>
    </message>
</context>
<context>
    <name>InvitePaste</name>
    <message>
        <source>كد دعوت حرف نادرست دارد</source>
        <translation>The invite code has a wrong letter</translation>
    </message>
    <message>
        <source>كد دعوت ناقص است</source>
        <translation>The invite code is incomplete</translation>
    </message>
    <message>
        <source>كد دعوت نادرست است</source>
        <translation>The invite code is wrong</translation>
    </message>
</context>
<context>
    <name>JoinSetupPanel</name>
    <message>
        <source>درحال اتصال</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>درحال شناسايي</source>
        <translation>Identifying</translation>
    </message>
    <message>
        <source>در انتظار شروع بازي</source>
        <translation>Waiting for the game to start</translation>
    </message>
    <message>
        <source>ارتباط با سرور قطع شد</source>
        <translation>Connection to the server lost</translation>
    </message>
    <message>
        <source>شروع بازي</source>
        <translation>Game starting</translation>
    </message>
    <message>
        <source>نام بازيكن ميهمان</source>
        <translation>Name of the guest player</translation>
    </message>
    <message>
        <source>نشاني ميزبان</source>
        <translation>Address of the host</translation>
    </message>
</context>
<context>
    <name>LinkLabels</name>
    <message>
        <source>غيرفعال</source>
        <translation>Inactive</translation>
    </message>
    <message>
        <source>فعال شد</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>ارتباط باز شد</source>
        <translation>Link open</translation>
    </message>
    <message>
        <source>درحال فراخواني</source>
        <translation>Calling</translation>
    </message>
    <message>
        <source>ارتباط معلق شد</source>
        <translation>Link suspended</translation>
    </message>
    <message>
        <source>درحال تصميم گيري</source>
        <translation>Deciding</translation>
    </message>
    <message>
        <source>تصميم گيري شد</source>
        <translation>Decided</translation>
    </message>
    <message>
        <source>درحال اتصال</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>متصل شد</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>ارتباط خطا دارد</source>
        <translation>Link error</translation>
    </message>
    <message>
        <source>رايانه بازي مي‌كند</source>
        <translation>Computer plays</translation>
    </message>
</context>
<context>
    <name>LocalSetupPanel</name>
    <message>
        <source>نام %1</source>
        <translation>Name of %1</translation>
    </message>
    <message>
        <source>بازيكن%1:</source>
        <translation>Player %1:</translation>
    </message>
    <message>
        <source>رايانه</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>بازيكن%1</source>
        <translation>Player %1</translation>
    </message>
    <message>
        <source>رايانه %1</source>
        <translation>Computer, %1</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>بازي محلي</source>
        <translation>Local game</translation>
    </message>
    <message>
        <source>ايجاد ميزبان</source>
        <translation>Host a game</translation>
    </message>
    <message>
        <source>اتصال به ميزبان</source>
        <translation>Join a host</translation>
    </message>
    <message>
        <source>درباره بازي</source>
        <translation>About</translation>
    </message>
    <message>
        <source>خروج</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>PanelFields</name>
    <message>
        <source>بازيكن:</source>
        <translation>Player:</translation>
    </message>
    <message>
        <source>ميزبان:</source>
        <translation>Host:</translation>
    </message>
    <message>
        <source>درگاه:</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>تعيين درگاه</source>
        <translation>Choose the port</translation>
    </message>
    <message>
        <source>شماره درگاه</source>
        <translation>Port number</translation>
    </message>
    <message>
        <source>تعداد بازيكن:</source>
        <translation>Players:</translation>
    </message>
    <message>
        <source>تعداد بازيكن</source>
        <translation>Number of players</translation>
    </message>
    <message>
        <source>سطح رايانه:</source>
        <translation>Computer level:</translation>
    </message>
    <message>
        <source>آسان</source>
        <translation>Easy</translation>
    </message>
    <message>
        <source>معمولي</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>سخت</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>سطح رايانه</source>
        <translation>Computer level</translation>
    </message>
</context>
<context>
    <name>ReplayViewer</name>
    <message>
        <source>آغاز</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>آغاز بازی</source>
        <translation>Start of the game</translation>
    </message>
    <message>
        <source>نوبت قبل</source>
        <translation>Turn back</translation>
    </message>
    <message>
        <source>یک نوبت به عقب</source>
        <translation>One turn back</translation>
    </message>
    <message>
        <source>قبلی</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>یک حرکت به عقب</source>
        <translation>One move back</translation>
    </message>
    <message>
        <source>پخش</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>بعدی</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>یک حرکت به جلو</source>
        <translation>One move on</translation>
    </message>
    <message>
        <source>نوبت بعد</source>
        <translation>Turn on</translation>
    </message>
    <message>
        <source>یک نوبت به جلو</source>
        <translation>One turn on</translation>
    </message>
    <message>
        <source>پایان</source>
        <translation>End</translation>
    </message>
    <message>
        <source>پایان بازی</source>
        <translation>End of the game</translation>
    </message>
    <message>
        <source>۴×</source>
        <translation>4×</translation>
    </message>
    <message>
        <source>سرعت چهار برابر</source>
        <translation>Four times the speed</translation>
    </message>
    <message>
        <source>نمودار</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>نمودار بازی</source>
        <translation>Game chart</translation>
    </message>
    <message>
        <source>جای بازبینی</source>
        <translation>Replay position</translation>
    </message>
    <message>
        <source>بازبینی بازی — %1</source>
        <translation>Game replay — %1</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
    <message>
        <source>حرکت %1 از %2</source>
        <translation>Move %1 of %2</translation>
    </message>
    <message>
        <source>ایست</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>تاس منصفانه: %1 پرتاب وارسي شد و همه از زنجيره‌هاي تاس پيروي مي‌كند</source>
        <translation>Fair dice: %1 rolls checked, every one follows from the dice chains</translation>
    </message>
    <message>
        <source>تاس نادرست: پرتاب %1 از زنجيره‌هاي تاس پيروي نمي‌كند؛ مسئول: %2</source>
        <translation>Broken dice: roll %1 does not follow from the dice chains; responsible: %2</translation>
    </message>
    <message>
        <source>تاس اين بازي اثبات‌پذير نيست: بازي روي يك رايانه</source>
        <translation>The dice of this game are not provable: a game on one computer</translation>
    </message>
    <message>
        <source>تاس اين بازي اثبات‌پذير نيست: تاس معمولي</source>
        <translation>The dice of this game are not provable: ordinary dice</translation>
    </message>
    <message>
        <source>وارسي تاس‌هاي بازي با زنجيره‌هاي هش هر جايگاه (tavrin --audit)</source>
        <translation>The game&apos;s dice checked against each seat&apos;s hash chain (tavrin --audit)</translation>
    </message>
</context>
<context>
    <name>ResumeOffer</name>
    <message>
        <source>بازی نیمه‌تمام</source>
        <translation>Unfinished game</translation>
    </message>
    <message>
        <source>بازیِ شبکه‌ایِ میزبانی‌شدهٔ</source>
        <translation>The hosted network game of</translation>
    </message>
    <message>
        <source>بازیِ</source>
        <translation>The game of</translation>
    </message>
    <message>
        <source>%4 %1 که %2 آغاز شد، پس از %3 تاس نیمه‌تمام مانده است.
ادامه می‌دهید؟</source>
        <translation>%4 %1, started %2, was left unfinished after %3 rolls.
Do you want to go on with it?</translation>
    </message>
    <message>
        <source>، </source>
        <translation>, </translation>
    </message>
    <message>
        <source>ادامهٔ بازی</source>
        <translation>Continue the game</translation>
    </message>
    <message>
        <source>بعداً</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>کنار گذاشتن بازی</source>
        <translation>Discard the game</translation>
    </message>
    <message>
        <source>پروندهٔ این بازی پاک می‌شود</source>
        <translation>This game&apos;s file is deleted</translation>
    </message>
</context>
<context>
    <name>SavedGameStart</name>
    <message>
        <source>پروندهٔ «%1» باز نشد: %2</source>
        <translation>The file “%1” did not open: %2</translation>
    </message>
    <message>
        <source>بازی «%1» ادامه نیافت: %2</source>
        <translation>The game “%1” could not go on: %2</translation>
    </message>
</context>
<context>
    <name>SetupPanel</name>
    <message>
        <source>درحال برپايي بازي</source>
        <translation>Setting up the game</translation>
    </message>
    <message>
        <source>بازي برپا شد</source>
        <translation>Game set up</translation>
    </message>
    <message>
        <source>خطاي درگاه</source>
        <translation>Port error</translation>
    </message>
    <message>
        <source>خطاي اتصال</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>شروع</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>انصراف</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tavrin::SocketLink</name>
    <message>
        <source>Invalid operation at current state</source>
        <translation>Invalid operation at current state</translation>
    </message>
    <message>
        <source>No pending connection with request id %1</source>
        <translation>No pending connection with request id %1</translation>
    </message>
</context>
</TS>
