// The first bracket fault of JavaScript files as acorn's own tokenizer sees
// their brackets, reported in the linter's gnu form, as reference_lint js
// reports it: nothing for a good file.
//
// Usage: node js_oracle.mjs FILE...
//        node js_oracle.mjs --mutate SEED ROUNDS DIR < LIST
// The second form reads the names of files, one a line, and writes into DIR,
// for each file that has brackets, ROUNDS pairs of copies: one with a
// bracket token deleted, one with a bracket of ([{)]} inserted just before
// a bracket token, each drawn from SEED and the file's place in the list.
// It prints a line for each copy: its name, a tab, and the change made.
//
// The bracket tokens are acorn's parenL/parenR, bracketL/bracketR and
// braceL/braceR, and dollarBraceL, the "${" that opens a template's
// substitution: it counts as a '{' at the place of its brace, and the braceR
// that ends the substitution closes it.
//
// Files that acorn cannot tokenize (a string left open, a character that
// begins no token, JSX's text with a quote) cannot be judged whole: if a
// closing bracket before the place acorn stopped at is already a fault, that
// fault is reported, since nothing after it changes it; otherwise the file
// is named on one line, "FILE: unreadable: MESSAGE", which the test counts
// apart. But where acorn stops at the end of the text in a comment, a
// string, a template or a regular expression ("Unterminated ..."), that
// token is the fault, at its first byte, as the linter reports it: a
// template at the backquote that began it, whatever substitutions it went
// through.
import {readFileSync, writeFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {extname, join, resolve} from 'node:path';

const require = createRequire(process.env.JS_ORACLE_NPM ? resolve(process.env.JS_ORACLE_NPM, 'package.json')
                                                        : import.meta.url);
const acorn = require('acorn');
const tt = acorn.tokTypes;

const opening = new Map([[tt.parenL, '('], [tt.bracketL, '['], [tt.braceL, '{']]);
const closing = new Map([[tt.parenR, ')'], [tt.bracketR, ']'], [tt.braceR, '}']]);
const closerOf = {'(': ')', '[': ']', '{': '}'};

// The text acorn reads, and for each of its UTF-16 units the byte offset in
// the file: acorn's places count units, the linter's count bytes. A file
// that is not UTF-8 is read as Latin-1, one unit a byte, so that its places
// still fall on its bytes; its brackets and quotes are ASCII either way.
function decode(bytes)
{
    let text;
    try {
        text = new TextDecoder('utf-8', {fatal: true, ignoreBOM: true}).decode(bytes);
    } catch {
        text = new TextDecoder('latin1').decode(bytes);
        const identity = new Uint32Array(text.length + 1);
        for (let i = 0; i <= text.length; ++i) {
            identity[i] = i;
        }
        return {text, byteAt: identity};
    }
    const byteAt = new Uint32Array(text.length + 1);
    let offset = 0;
    for (let i = 0; i < text.length; ++i) {
        byteAt[i] = offset;
        const unit = text.charCodeAt(i);
        if (unit < 0x80) {
            offset += 1;
        } else if (unit < 0x800) {
            offset += 2;
        } else if (unit >= 0xd800 && unit <= 0xdbff) {
            // A surrogate pair is one four-byte character: its second unit
            // starts nothing.
            byteAt[++i] = offset;
            offset += 4;
        } else {
            offset += 3;
        }
    }
    byteAt[text.length] = offset;
    return {text, byteAt};
}

// Lines as the linter counts them: only '\n' ends one (acorn also ends lines
// at '\r', U+2028 and U+2029), and columns count bytes from 1.
function placeOf(bytes, offset)
{
    let line = 1;
    let lineStart = 0;
    for (let i = bytes.indexOf(0x0a); i !== -1 && i < offset; i = bytes.indexOf(0x0a, i + 1)) {
        ++line;
        lineStart = i + 1;
    }
    return `${line}:${offset - lineStart + 1}`;
}

// The token that acorn's complaint says the text ends in, {at: its first
// unit, spelling}, or null; templates holds the backquotes of the templates
// open, the innermost last.
function leftOpen(error, text, templates)
{
    const atEnd = error.raisedAt >= text.length;
    if (error.message.startsWith('Unterminated comment')) {
        return {at: error.pos, spelling: '/*'};
    }
    if (atEnd && error.message.startsWith('Unterminated string constant')) {
        return {at: error.pos, spelling: text[error.pos]};
    }
    if (atEnd && error.message.startsWith('Unterminated regular expression')) {
        // acorn places it past its '/'.
        return {at: error.pos - 1, spelling: '/'};
    }
    if (atEnd && error.message.startsWith('Unterminated template') && templates.length > 0) {
        return {at: templates[templates.length - 1], spelling: '`'};
    }
    return null;
}

// Bracket tokens, {bracket, offset in units}, in text order, as far as acorn
// reads; error is acorn's complaint where it stopped, or null, and leftOpen
// the token it says the text ends in, or null.
function bracketTokens(text, sourceType)
{
    const brackets = [];
    // A backquote right after a template's text closes it; any other opens one.
    const templates = [];
    let last = null;
    try {
        const options = {ecmaVersion: 'latest', sourceType, allowHashBang: true};
        for (const token of acorn.tokenizer(text, options)) {
            if (token.type === tt.backQuote) {
                if (last === tt.template || last === tt.invalidTemplate) {
                    templates.pop();
                } else {
                    templates.push(token.start);
                }
            }
            last = token.type;
            if (token.type === tt.dollarBraceL) {
                brackets.push({bracket: '{', at: token.start + 1});
            } else if (opening.has(token.type)) {
                brackets.push({bracket: opening.get(token.type), at: token.start});
            } else if (closing.has(token.type)) {
                brackets.push({bracket: closing.get(token.type), at: token.start});
            }
        }
    } catch (error) {
        if (!(error instanceof SyntaxError)) {
            throw error;
        }
        return {brackets, error, leftOpen: leftOpen(error, text, templates)};
    }
    return {brackets, error: null, leftOpen: null};
}

// The bracket tokens, with the byte offset of each.
function readBrackets(bytes)
{
    const {text, byteAt} = decode(bytes);
    // A module is strict: legacy octal numbers and escapes, which older
    // scripts hold, are errors there and not in a script. Where neither
    // reads the file whole, the one that reads further says more.
    let read = bracketTokens(text, 'module');
    if (read.error) {
        const script = bracketTokens(text, 'script');
        if (!script.error || script.error.pos > read.error.pos) {
            read = script;
        }
    }
    read.brackets = read.brackets.map(({bracket, at}) => ({bracket, at: byteAt[at]}));
    if (read.leftOpen) {
        read.leftOpen.at = byteAt[read.leftOpen.at];
    }
    return read;
}

function report(name, bytes)
{
    const read = readBrackets(bytes);
    const where = (at) => `${name}:${placeOf(bytes, at)}: `;
    const open = [];
    for (const {bracket, at} of read.brackets) {
        if (bracket in closerOf) {
            open.push({bracket, at});
            continue;
        }
        if (open.length === 0) {
            return `${where(at)}error: '${bracket}' with nothing open\n`;
        }
        const top = open.pop();
        if (closerOf[top.bracket] !== bracket) {
            return `${where(at)}error: '${bracket}' does not close '${top.bracket}'\n` +
                   `${where(top.at)}note: '${top.bracket}' opened here\n`;
        }
    }
    if (read.leftOpen) {
        return `${where(read.leftOpen.at)}error: '${read.leftOpen.spelling}' is never closed\n`;
    }
    if (read.error) {
        return `${name}: unreadable: ${read.error.message.replace(/\s+/g, ' ')}\n`;
    }
    if (open.length > 0) {
        const last = open[open.length - 1];
        return `${where(last.at)}error: '${last.bracket}' is never closed\n`;
    }
    return '';
}

// mulberry32: a small generator whose draws are the same on every machine.
function generator(seed)
{
    let state = seed >>> 0;
    return (below) => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return (((t ^ (t >>> 14)) >>> 0) % below);
    };
}

function mutate(seed, rounds, dir, names)
{
    const manifest = [];
    names.forEach((name, index) => {
        const bytes = readFileSync(name);
        const {brackets} = readBrackets(bytes);
        if (brackets.length === 0) {
            return;
        }
        const draw = generator(seed * 1000003 + index);
        const extension = extname(name);
        const number = String(index).padStart(5, '0');
        for (let round = 0; round < rounds; ++round) {
            const deleted = brackets[draw(brackets.length)];
            const copy = join(dir, `${number}-${round}-deleted${extension}`);
            writeFileSync(copy, Buffer.concat([bytes.subarray(0, deleted.at), bytes.subarray(deleted.at + 1)]));
            manifest.push(`${copy}\t'${deleted.bracket}' deleted at ${name}:${placeOf(bytes, deleted.at)}\n`);

            const before = brackets[draw(brackets.length)];
            const inserted = '([{)]}'[draw(6)];
            const other = join(dir, `${number}-${round}-inserted${extension}`);
            const where = placeOf(bytes, before.at);
            writeFileSync(other, Buffer.concat([bytes.subarray(0, before.at), Buffer.from(inserted),
                                                bytes.subarray(before.at)]));
            manifest.push(`${other}\t'${inserted}' inserted before '${before.bracket}' at ${name}:${where}\n`);
        }
    });
    process.stdout.write(manifest.join(''));
}

const args = process.argv.slice(2);
if (args[0] === '--mutate') {
    const names = readFileSync(0, 'utf8').split('\n').filter((name) => name !== '');
    mutate(Number(args[1]), Number(args[2]), args[3], names);
} else {
    let status = 0;
    const out = [];
    for (const name of args) {
        let bytes;
        try {
            bytes = readFileSync(name);
        } catch (error) {
            process.stderr.write(`js_oracle: ${name}: ${error.message}\n`);
            status = 2;
            continue;
        }
        out.push(report(name, bytes));
    }
    process.stdout.write(out.join(''));
    process.exitCode = status;
}
