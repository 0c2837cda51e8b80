/*
 * Picks a ready-made web application for a requirement and assembles its three files. appFor
 * matches words in the requirement, chooses one set of body, style and script constants, and hands
 * it to make, which fills kPage and appends the style to kBaseStyle. Element ids and class names
 * tie each set together, so markup, style and script have to change in step. User text enters the
 * markup through pageText, and versionFooter writes the round number that a later revision looks
 * up.
 */
#include "AutoCodeApps.h"

#include <algorithm>

namespace localservice::autocode {

namespace {

// Long requirements would make unreadable titles.
constexpr qsizetype kTitleLength = 30;

// %1 the title (also the heading), %2 the body of the application, %3 the version footer.
const char* const kPage = R"PAGE(<!DOCTYPE html>
<html lang="zh-CN">
<head>
  <meta charset="UTF-8">
  <meta name="viewport" content="width=device-width, initial-scale=1.0">
  <title>%1</title>
  <link rel="stylesheet" href="style.css">
</head>
<body>
  <main class="app">
    <h1>%1</h1>
%2
  </main>
  %3
  <script src="script.js"></script>
</body>
</html>
)PAGE";

// The theme lives in custom properties so that a change of colour touches one place.
const char* const kBaseStyle = R"CSS(:root {
  --accent: #6366f1;
  --accent-text: #ffffff;
  --background: #f3f4f6;
  --surface: #ffffff;
  --text: #1f2937;
  --muted: #6b7280;
}

* {
  box-sizing: border-box;
}

body {
  margin: 0;
  min-height: 100vh;
  display: flex;
  flex-direction: column;
  align-items: center;
  justify-content: center;
  gap: 16px;
  padding: 24px;
  font-family: -apple-system, "PingFang SC", "Microsoft YaHei", "Helvetica Neue", Arial, sans-serif;
  background: var(--background);
  color: var(--text);
}

.app {
  width: 100%;
  max-width: 420px;
  padding: 24px;
  border-radius: 16px;
  background: var(--surface);
  box-shadow: 0 8px 24px rgba(0, 0, 0, 0.12);
}

h1 {
  margin: 0 0 16px;
  font-size: 24px;
  text-align: center;
  overflow-wrap: anywhere;
}

button {
  font: inherit;
  border: none;
  border-radius: 8px;
  padding: 10px 14px;
  background: var(--accent);
  color: var(--accent-text);
  cursor: pointer;
  transition: opacity 0.2s;
}

button:hover {
  opacity: 0.85;
}

input[type="text"] {
  font: inherit;
  padding: 10px;
  border: 1px solid var(--muted);
  border-radius: 8px;
  background: var(--surface);
  color: var(--text);
}

.change-notes {
  width: 100%;
  max-width: 420px;
  margin: 0;
  padding: 12px 12px 12px 32px;
  border-left: 4px solid var(--accent);
  border-radius: 8px;
  background: var(--surface);
  overflow-wrap: anywhere;
}

.app-footer {
  color: var(--muted);
  font-size: 13px;
}
)CSS";

// The button labels double as the key codes the script passes to press, so ÷, × and − must be the
// very characters compute switches on; − is not the ASCII hyphen. The order fills the four-column
// grid, with C alone in the fifth row.
const char* const kCalculatorBody = R"HTML(    <div id="display" class="display" aria-live="polite">0</div>
    <div class="keys">
      <button type="button">7</button>
      <button type="button">8</button>
      <button type="button">9</button>
      <button type="button" class="operator">÷</button>
      <button type="button">4</button>
      <button type="button">5</button>
      <button type="button">6</button>
      <button type="button" class="operator">×</button>
      <button type="button">1</button>
      <button type="button">2</button>
      <button type="button">3</button>
      <button type="button" class="operator">−</button>
      <button type="button">0</button>
      <button type="button">.</button>
      <button type="button" class="equals">=</button>
      <button type="button" class="operator">+</button>
      <button type="button" class="clear">C</button>
    </div>)HTML";

// The leading newline leaves a blank line after kBaseStyle, to which make appends this text.
// Operators and equals are dimmed by a filter instead of having a colour of their own, so they
// follow --accent when a revision changes it.
const char* const kCalculatorStyle = R"CSS(
.display {
  min-height: 64px;
  margin-bottom: 16px;
  padding: 12px 16px;
  border-radius: 8px;
  background: var(--background);
  font-size: 32px;
  text-align: right;
  white-space: nowrap;
  overflow-x: auto;
}

.keys {
  display: grid;
  grid-template-columns: repeat(4, 1fr);
  gap: 10px;
}

.keys button {
  padding: 16px 0;
  font-size: 22px;
}

.keys .operator,
.keys .equals {
  filter: brightness(0.85);
}

.keys .clear {
  grid-column: span 4;
  background: var(--muted);
}
)CSS";

// The state is the shown text, a stored left operand, the pending operator and fresh, which means
// the next digit starts a new number. There is no precedence: 2 + 3 × 4 = computes 5 at the × and
// then 20. An operator pressed while fresh only replaces the pending one. Division by zero becomes
// NaN, which format turns into the error text; operators and equals then do nothing until a digit,
// the dot or C. Rounding to 12 digits shows 0.1 + 0.2 as 0.3.
const char* const kCalculatorScript = R"JS(// 计算器：按键依次输入，运算按输入的顺序逐步完成。
const display = document.getElementById("display");
const ERROR_TEXT = "错误";

let current = "0";
let stored = null;
let operator = null;
let fresh = false;

function show() {
  display.textContent = current;
}

function compute(a, b, op) {
  switch (op) {
    case "+":
      return a + b;
    case "−":
      return a - b;
    case "×":
      return a * b;
    case "÷":
      return b === 0 ? NaN : a / b;
    default:
      return b;
  }
}

function format(value) {
  if (!Number.isFinite(value)) {
    return ERROR_TEXT;
  }
  return String(Number.parseFloat(value.toPrecision(12)));
}

function clearAll() {
  current = "0";
  stored = null;
  operator = null;
  fresh = false;
}

function inputDigit(digit) {
  if (fresh || current === "0" || current === ERROR_TEXT) {
    current = digit;
  } else {
    current += digit;
  }
  fresh = false;
}

function inputDot() {
  if (fresh || current === ERROR_TEXT) {
    current = "0.";
    fresh = false;
  } else if (!current.includes(".")) {
    current += ".";
  }
}

function finishPending() {
  current = format(compute(stored, Number(current), operator));
  stored = null;
  operator = null;
  fresh = true;
}

function inputOperator(op) {
  if (current === ERROR_TEXT) {
    return;
  }
  if (operator !== null && !fresh) {
    finishPending();
    if (current === ERROR_TEXT) {
      return;
    }
  }
  stored = Number(current);
  operator = op;
  fresh = true;
}

function inputEquals() {
  if (operator !== null && current !== ERROR_TEXT) {
    finishPending();
  }
}

function press(key) {
  if (/^[0-9]$/.test(key)) {
    inputDigit(key);
  } else if (key === ".") {
    inputDot();
  } else if (key === "=") {
    inputEquals();
  } else if (key === "C") {
    clearAll();
  } else {
    inputOperator(key);
  }
  show();
}

document.querySelectorAll(".keys button").forEach((button) => {
  button.addEventListener("click", () => press(button.textContent.trim()));
});

const KEYBOARD = {
  "+": "+",
  "-": "−",
  "*": "×",
  "/": "÷",
  ".": ".",
  "=": "=",
  Enter: "=",
  Escape: "C",
  c: "C",
  C: "C",
};

document.addEventListener("keydown", (event) => {
  if (/^[0-9]$/.test(event.key)) {
    press(event.key);
  } else if (KEYBOARD[event.key]) {
    event.preventDefault();
    press(KEYBOARD[event.key]);
  }
});

show();
)JS";

const char* const kTodoBody = R"HTML(    <form id="todo-form" class="todo-form">
      <input id="todo-input" type="text" placeholder="要做什么？" autocomplete="off">
      <button type="submit">添加</button>
    </form>
    <ul id="todo-list" class="todo-list"></ul>
    <p id="todo-summary" class="todo-summary"></p>)HTML";

const char* const kTodoStyle = R"CSS(
.todo-form {
  display: flex;
  gap: 8px;
  margin-bottom: 16px;
}

.todo-form input {
  flex: 1;
  min-width: 0;
}

.todo-list {
  margin: 0;
  padding: 0;
  list-style: none;
}

.todo-list li {
  display: flex;
  align-items: center;
  gap: 10px;
  padding: 10px 0;
  border-bottom: 1px solid var(--background);
}

.todo-list li span {
  flex: 1;
  overflow-wrap: anywhere;
}

.todo-list li.done span {
  color: var(--muted);
  text-decoration: line-through;
}

.todo-list .delete {
  padding: 6px 10px;
  background: var(--muted);
  font-size: 13px;
}

.todo-summary {
  margin: 12px 0 0;
  color: var(--muted);
  font-size: 14px;
}
)CSS";

// Each change goes through update, which saves and then rebuilds the whole list: the listeners
// hold an index into items, and a deletion shifts the indexes after it. load treats absent or
// unreadable storage as an empty list and drops entries without a text string. Single backticks
// are fine here, but three in a row would end the fenced block when filesIn reads the answer back.
const char* const kTodoScript = R"JS(// 待办清单：添加、勾选、删除，内容保存在浏览器的 localStorage 中。
const STORAGE_KEY = "todo-items";
const form = document.getElementById("todo-form");
const input = document.getElementById("todo-input");
const list = document.getElementById("todo-list");
const summary = document.getElementById("todo-summary");

function load() {
  try {
    const items = JSON.parse(localStorage.getItem(STORAGE_KEY) || "[]");
    return Array.isArray(items) ? items.filter((item) => item && typeof item.text === "string") : [];
  } catch (error) {
    return [];
  }
}

let items = load();

function save() {
  try {
    localStorage.setItem(STORAGE_KEY, JSON.stringify(items));
  } catch (error) {
    // 浏览器不允许保存时，清单仍可在本页使用。
  }
}

function update() {
  save();
  render();
}

function render() {
  list.replaceChildren();
  items.forEach((item, index) => {
    const row = document.createElement("li");
    if (item.done) {
      row.className = "done";
    }
    const box = document.createElement("input");
    box.type = "checkbox";
    box.checked = Boolean(item.done);
    box.addEventListener("change", () => {
      items[index].done = box.checked;
      update();
    });
    const text = document.createElement("span");
    text.textContent = item.text;
    const remove = document.createElement("button");
    remove.type = "button";
    remove.className = "delete";
    remove.textContent = "删除";
    remove.addEventListener("click", () => {
      items.splice(index, 1);
      update();
    });
    row.append(box, text, remove);
    list.append(row);
  });
  const left = items.filter((item) => !item.done).length;
  summary.textContent = items.length === 0 ? "还没有待办事项" : `共 ${items.length} 项，未完成 ${left} 项`;
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  const text = input.value.trim();
  if (!text) {
    return;
  }
  items.push({ text, done: false });
  input.value = "";
  update();
});

render();
)JS";

const char* const kClockBody = R"HTML(    <div id="clock" class="clock">--:--:--</div>
    <div id="date" class="date"></div>)HTML";

const char* const kClockStyle = R"CSS(
.clock {
  font-size: 56px;
  font-weight: 600;
  font-variant-numeric: tabular-nums;
  text-align: center;
  color: var(--accent);
}

.date {
  margin-top: 8px;
  color: var(--muted);
  text-align: center;
}
)CSS";

// tick runs once directly because setInterval waits a full second before its first call. getMonth
// counts from 0, hence the + 1, while getDay gives 0 for Sunday, which is why WEEKDAYS starts with
// 日. pad turns 7 into 07.
const char* const kClockScript = R"JS(// 数字时钟：每秒刷新一次当前时间。
const clock = document.getElementById("clock");
const date = document.getElementById("date");
const WEEKDAYS = ["日", "一", "二", "三", "四", "五", "六"];

function pad(value) {
  return String(value).padStart(2, "0");
}

function tick() {
  const now = new Date();
  clock.textContent = `${pad(now.getHours())}:${pad(now.getMinutes())}:${pad(now.getSeconds())}`;
  date.textContent = `${now.getFullYear()}年${now.getMonth() + 1}月${now.getDate()}日 星期${WEEKDAYS[now.getDay()]}`;
}

tick();
setInterval(tick, 1000);
)JS";

// %1 the requirement as written, escaped for the page.
const char* const kPageBody = R"HTML(    <p class="requirement">%1</p>
    <div class="counter">
      <button id="action-button" type="button">点我试试</button>
      <span id="click-count">已点击 0 次</span>
    </div>)HTML";

// pre-wrap shows the line breaks of the requirement as typed; appFor trims only its ends, so the
// inner ones arrive here.
const char* const kPageStyle = R"CSS(
.requirement {
  margin: 0 0 20px;
  color: var(--muted);
  white-space: pre-wrap;
  overflow-wrap: anywhere;
}

.counter {
  display: flex;
  align-items: center;
  justify-content: center;
  gap: 16px;
}
)CSS";

const char* const kPageScript = R"JS(// 页面交互：记录按钮被点击的次数。
const button = document.getElementById("action-button");
const count = document.getElementById("click-count");
let clicks = 0;

button.addEventListener("click", () => {
  clicks += 1;
  count.textContent = `已点击 ${clicks} 次`;
});
)JS";

// A plain substring test without regard to case: "Clocks" asks for a clock as much as "clock"
// does. One matching word is enough.
bool asksFor(const QString& requirement, const QStringList& words)
{
    return std::any_of(words.begin(), words.end(), [&requirement](const QString& word) {
        return requirement.contains(word, Qt::CaseInsensitive);
    });
}

// The first n characters, a surrogate pair counting as one.
QString leftCharacters(const QString& text, qsizetype n)
{
    // end counts UTF-16 units while count counts characters. With n = 2, a text of a, a surrogate
    // pair and b moves end from 0 to 1 to 3, so the pair is not split.
    qsizetype end = 0;
    for (qsizetype count = 0; end < text.size() && count < n; ++count)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

QString titleOf(const QString& requirement)
{
    const QString line = requirement.simplified();
    if (line.isEmpty())
        return QStringLiteral("我的应用");
    const QString start = leftCharacters(line, kTitleLength);
    // A shorter start means something was cut off: 40 characters become the first 30 and an
    // ellipsis, while exactly 30 stay as they are. trimmed removes a space the cut may have left
    // before the ellipsis.
    return start.size() < line.size() ? start.trimmed() + QStringLiteral("…") : start;
}

// Escapes title itself but takes body as finished markup, so user text in body must have gone
// through pageText already. The file names must match the links in kPage, and revise looks for
// index.html and style.css by name.
WebApp make(const QString& description, const QString& title, const QString& body, const char* style,
            const char* script)
{
    // The three-argument arg fills all places in one pass, so a %2 or %3 typed by the user stays
    // text; chained calls would replace it with the body or the footer.
    const QString html = QString::fromUtf8(kPage).arg(pageText(title), body, versionFooter(1));
    // The application's style comes after kBaseStyle so that its rules win over base rules of
    // equal specificity.
    return {description,
            {{QStringLiteral("index.html"), QStringLiteral("html"), html},
             {QStringLiteral("style.css"), QStringLiteral("css"),
              QString::fromUtf8(kBaseStyle) + QString::fromUtf8(style)},
             {QStringLiteral("script.js"), QStringLiteral("javascript"), QString::fromUtf8(script)}}};
}

} // namespace

WebApp appFor(const QString& requirement)
{
    if (asksFor(requirement, {QStringLiteral("计算器"), QStringLiteral("calculator")}))
        return make(QStringLiteral("一个计算器"), QStringLiteral("计算器"),
                    QString::fromUtf8(kCalculatorBody), kCalculatorStyle, kCalculatorScript);
    if (asksFor(requirement, {QStringLiteral("待办"), QStringLiteral("todo"), QStringLiteral("to-do"),
                              QStringLiteral("任务清单")}))
        return make(QStringLiteral("一个待办清单"), QStringLiteral("待办清单"), QString::fromUtf8(kTodoBody),
                    kTodoStyle, kTodoScript);
    if (asksFor(requirement, {QStringLiteral("时钟"), QStringLiteral("clock")}))
        return make(QStringLiteral("一个数字时钟"), QStringLiteral("数字时钟"), QString::fromUtf8(kClockBody),
                    kClockStyle, kClockScript);
    const QString body = QString::fromUtf8(kPageBody).arg(pageText(requirement.trimmed()));
    // The title goes in unescaped because make escapes it; escaping it here as well would show
    // entity text instead of the character.
    return make(QStringLiteral("按你的需求生成的页面"), titleOf(requirement), body, kPageStyle, kPageScript);
}

QString pageText(const QString& text)
{
    // Backticks are replaced after the escaping; the other way round, the ampersand of their
    // entity would itself be escaped and the page would show the entity's text.
    return text.toHtmlEscaped().replace(u'`', QStringLiteral("&#96;"));
}

// raiseVersion finds the number by the id and the v that opens the element's text, and
// addChangeNote looks for the exact start of the footer tag, so both need this markup kept as it
// is. On a page without a version, raiseVersion inserts this footer with 2.
QString versionFooter(int version)
{
    return QStringLiteral(
               "<footer class=\"app-footer\">版本 <span id=\"%1\">v%2</span> · 芬铎本地应答器生成</footer>")
        .arg(QLatin1String(kVersionId))
        .arg(version);
}

} // namespace localservice::autocode
