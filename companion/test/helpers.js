'use strict'
// The real program on its simulated camera line, for the tests: found through
// STUDIOCAM, else ../build/studiocam, started with the sample setup (eight
// cameras of the sample types, IDs 1..8, Ack On) and a remote port of its own.
const fs = require('node:fs')
const net = require('node:net')
const path = require('node:path')
const { spawn, execFileSync } = require('node:child_process')

const SOURCE = path.resolve(__dirname, '..', '..')
const TYPES = path.join(SOURCE, 'data', 'types')

function findProgram() {
	const given = process.env.STUDIOCAM
	const candidates = given ? [path.resolve(given)] : [path.join(SOURCE, 'build', 'studiocam')]
	for (const file of candidates) {
		try {
			fs.accessSync(file, fs.constants.X_OK)
			return file
		} catch {
			// next
		}
	}
	throw new Error(
		given
			? `STUDIOCAM is ${given}, which is not an executable studiocam`
			: `No studiocam at ${candidates[0]} and STUDIOCAM is not set: build the program (scripts/build) ` +
					'or set STUDIOCAM to the path of a built studiocam',
	)
}

// The program has --headless once the station can run without its window.
let headless
function hasHeadless(program) {
	if (headless === undefined) {
		try {
			headless = execFileSync(program, ['--help'], { encoding: 'utf8', env: programEnv() }).includes('--headless')
		} catch {
			headless = false
		}
	}
	return headless
}

function programEnv() {
	return { ...process.env, QT_QPA_PLATFORM: 'offscreen' }
}

function freePort() {
	return new Promise((resolve, reject) => {
		const server = net.createServer()
		server.once('error', reject)
		server.listen(0, '127.0.0.1', () => {
			const { port } = server.address()
			server.close(() => resolve(port))
		})
	})
}

function canConnect(port) {
	return new Promise((resolve) => {
		const socket = net.createConnection({ host: '127.0.0.1', port })
		socket.once('connect', () => {
			socket.destroy()
			resolve(true)
		})
		socket.once('error', () => resolve(false))
	})
}

async function waitFor(test, what, timeout = 10000) {
	const end = Date.now() + timeout
	for (;;) {
		const value = await test()
		if (value) return value
		if (Date.now() > end) throw new Error(`timed out waiting for ${what}`)
		await new Promise((r) => setTimeout(r, 20))
	}
}

/**
 * Starts the program listening on `port` (a free one when not given); resolves
 * once it accepts connections. `stop()` ends it.
 */
async function startProgram({ port, token } = {}) {
	const program = findProgram()
	port = port ?? (await freePort())
	const args = ['--port', 'demo', '--remote', String(port), '--no-settings', '--types', TYPES]
	if (token) args.push('--remote-token', token)
	if (hasHeadless(program)) args.push('--headless')
	args.push(path.join(TYPES, 'demo.csd'))
	const child = spawn(program, args, { env: programEnv(), stdio: ['ignore', 'ignore', 'pipe'] })
	let stderr = ''
	child.stderr.on('data', (d) => (stderr += d))
	const exited = new Promise((resolve) => child.once('exit', resolve))
	let gone = false
	exited.then(() => (gone = true))
	await waitFor(async () => {
		if (gone) throw new Error(`studiocam ended at start: ${stderr}`)
		return canConnect(port)
	}, `studiocam to listen on port ${port}`)
	return {
		port,
		async stop() {
			if (gone) return
			child.kill('SIGTERM')
			const timer = setTimeout(() => child.kill('SIGKILL'), 3000)
			await exited
			clearTimeout(timer)
		},
	}
}

// A plain line client for watching the program from the side.
class LineClient {
	constructor(port) {
		this.lines = []
		this.waiters = []
		this.rest = ''
		this.socket = net.createConnection({ host: '127.0.0.1', port })
		this.socket.setEncoding('latin1')
		this.socket.on('data', (text) => {
			const parts = (this.rest + text).split('\n')
			this.rest = parts.pop()
			for (const line of parts) this.lines.push(line)
			for (const w of this.waiters.splice(0)) w()
		})
		this.ready = new Promise((resolve, reject) => {
			this.socket.once('connect', resolve)
			this.socket.once('error', reject)
		})
	}

	// The next answer (a line not starting with `* `) to a line sent.
	async ask(line) {
		await this.ready
		const before = this.answers().length
		this.socket.write(line + '\n')
		return waitFor(() => this.answers()[before], `an answer to ${line}`)
	}

	answers() {
		return this.lines.filter((l) => !l.startsWith('* '))
	}

	close() {
		this.socket.destroy()
	}
}

module.exports = { findProgram, startProgram, freePort, waitFor, LineClient, SOURCE }
