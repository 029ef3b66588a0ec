'use strict'
// The module's entry: Companion's connection glue around the protocol client.
// Everything it shows comes from the client's copy of the state line.
const { InstanceBase, InstanceStatus, runEntrypoint } = require('@companion-module/base')
const { StudiocamClient, CommandError, Status } = require('./client')
const definitions = require('./definitions')
const { configFields, configProblem } = require('./config')

const STATUS = {
	[Status.Connecting]: InstanceStatus.Connecting,
	[Status.Ok]: InstanceStatus.Ok,
	[Status.AuthFailure]: InstanceStatus.AuthenticationFailure,
	[Status.Disconnected]: InstanceStatus.Disconnected,
}

class StudiocamInstance extends InstanceBase {
	client = null
	variableList = definitions.variables()

	async init(config, _isFirstInit, secrets) {
		this.setActionDefinitions(definitions.actions((line) => this.send(line)))
		this.setFeedbackDefinitions(
			definitions.feedbacks(
				() => this.client?.state ?? {},
				() => this.client?.connected ?? false,
			),
		)
		this.setVariableDefinitions(this.variableList.map(({ variableId, name }) => ({ variableId, name })))
		this.setPresetDefinitions(definitions.presets(this.label))
		this.connect(config, secrets)
	}

	async configUpdated(config, secrets) {
		this.connect(config, secrets)
		this.setPresetDefinitions(definitions.presets(this.label))
	}

	async destroy() {
		this.client?.close()
		this.client = null
	}

	getConfigFields() {
		return configFields()
	}

	connect(config, secrets) {
		this.client?.close()
		this.client = null
		const token = String(secrets?.token ?? '')
		const problem = configProblem(config, token)
		if (problem) {
			this.updateStatus(InstanceStatus.BadConfig, problem)
			this.checkFeedbacks('connected')
			return
		}
		const client = new StudiocamClient({
			host: String(config.host).trim(),
			port: Number(config.port),
			token,
		})
		this.client = client
		client.on('status', (status, message) => {
			if (client !== this.client) return
			if (STATUS[status]) this.updateStatus(STATUS[status], message || null)
			if (status === Status.Ok) {
				const hello = client.hello
				this.setVariableValues({ program: hello ? `${hello.name} ${hello.version}` : '' })
				this.showState()
			}
			this.checkFeedbacks('connected')
		})
		client.on('change', () => {
			if (client === this.client) this.showState()
		})
		client.on('event', (event) => {
			if (client !== this.client) return
			if (event.kind === 'auto') this.setVariableValues({ last_auto: `${event.which} ${event.text}` })
			else if (event.kind === 'message') this.setVariableValues({ last_error: event.text })
		})
		client.on('notice', (reason) => {
			if (client === this.client) this.setVariableValues({ last_error: reason })
		})
		client.start()
	}

	// Every variable and feedback from the state line as it now stands.
	showState() {
		const state = this.client?.state ?? {}
		const values = {}
		for (const v of this.variableList) if (v.of) values[v.variableId] = v.of(state)
		this.setVariableValues(values)
		this.checkFeedbacks()
	}

	// An action's line; a refusal is the action's failure and the last error.
	async send(line) {
		if (!this.client) throw new Error('not connected')
		try {
			return await this.client.command(line)
		} catch (e) {
			const reason = e instanceof CommandError ? e.reason : e.message
			this.setVariableValues({ last_error: reason })
			this.log('warn', `${line}: ${reason}`)
			throw e
		}
	}
}

runEntrypoint(StudiocamInstance, [])
